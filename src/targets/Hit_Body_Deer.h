#pragma once
// The hit zone of the protected deer. It takes damage like any zone, but the deer was never
// a target: the count gets its one back, and the mission fails half a second later.

#include "targets/DamageZone.h"

namespace tg {

class Hit_Body_Deer : public DamageZone {
public:
    void OnHit(const RayHit& hit, Brenn_Bullet& bullet) override;
    void checkContract(ContractCheck& check) const override;
    /// Target of the timed call "GameOverFunc".
    void GameOverFunc();
};

} // namespace tg
