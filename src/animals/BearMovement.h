#pragma once
// The bear: always charges when alarmed, runs and attacks with its clips at 0.95, and two
// seconds of game time after its set-up switches on its attack object for good. Its attacks
// on the protected deer fail the mission.

#include "animals/WaypointAnimal.h"

namespace tg {

class BearMovement : public WaypointAnimal {
public:
    BearMovement() : WaypointAnimal(kBearMovementRules) {}

    std::vector<std::string> loinSounds;  // 0 the roar, 1 the attack sound
    Ref<SceneObject> attackCollider;      // inactive in the scene until the bear switches it on

    void onStart() override;
    /// Called by name, two seconds after the set-up.
    void ActivateAttackTrigger();

protected:
    const std::vector<std::string>& sounds() const override { return loinSounds; }
};

} // namespace tg
