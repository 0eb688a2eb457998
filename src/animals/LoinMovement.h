#pragma once
// The lion: always charges when alarmed; its attacks on the protected deer fail the mission.

#include "animals/WaypointAnimal.h"

namespace tg {

class LoinMovement : public WaypointAnimal {
public:
    LoinMovement() : WaypointAnimal(kLoinMovementRules) {}

    std::vector<std::string> loinSounds;  // 0 the roar, 1 the attack sound

protected:
    const std::vector<std::string>& sounds() const override { return loinSounds; }
};

} // namespace tg
