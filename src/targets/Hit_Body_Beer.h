#pragma once
// The ordinary hit zone of an animal that may be killed: a hit becomes damage on the
// animal's damage manager, with the zone's multiplier and dead-body index.

#include "targets/Brenn_BulletHiter.h"
#include "targets/DamageManager.h"

namespace tg {

class Hit_Body_Beer : public Brenn_BulletHiter {
public:
    int Suffix = 0;
    float DamageMult = 1.f;
    Ref<DamageManager> damageManage;  // the one on RootObject when not assigned

    void onStart() override;
    void OnHit(const RayHit& hit, Brenn_Bullet& bullet) override;
    void checkContract(ContractCheck& check) const override;
};

} // namespace tg
