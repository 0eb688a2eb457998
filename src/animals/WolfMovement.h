#pragma once
// The wolf: always charges when alarmed and attacks without an opening attack, one bite per
// `attackTime` drawn from all its attack clips; its attacks on the protected deer fail the mission.

#include "animals/WaypointAnimal.h"

namespace tg {

class WolfMovement : public WaypointAnimal {
public:
    WolfMovement() : WaypointAnimal(kWolfMovementRules) {}

    std::vector<std::string> wolfSounds;  // 0 the roar, 1 the attack sound

protected:
    const std::vector<std::string>& sounds() const override { return wolfSounds; }
};

} // namespace tg
