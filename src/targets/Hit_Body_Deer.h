#pragma once
// The hit zone of the protected deer. It takes damage like any zone, but the deer was never
// a target: the count gets its one back, and the mission fails half a second later.

#include "targets/Brenn_BulletHiter.h"
#include "targets/DamageManager.h"

namespace tg {

class Hit_Body_Deer : public Brenn_BulletHiter {
public:
    int Suffix = 0;
    float DamageMult = 1.f;
    Ref<DamageManager> damageManage;  // the one on RootObject when not assigned

    void onStart() override;
    void OnHit(const RayHit& hit, Brenn_Bullet& bullet) override;
    void checkContract(ContractCheck& check) const override;
    /// Target of the timed call "GameOverFunc".
    void GameOverFunc();
};

} // namespace tg
