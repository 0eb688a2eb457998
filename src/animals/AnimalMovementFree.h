#pragma once
// A free walker: walks the route without ever pausing by itself; a bump into an obstacle
// stops it until it is alarmed. Its attacks on the protected deer fail the mission.

#include "animals/WaypointAnimal.h"

namespace tg {

class AnimalMovementFree : public WaypointAnimal {
public:
    AnimalMovementFree() : WaypointAnimal(kAnimalMovementFreeRules) {}

    std::vector<std::string> animalSounds;  // 0 the roar, 1 the attack sound
    bool wild = false;  // alarmed: charges and attacks; tame: flees along the route

protected:
    const std::vector<std::string>& sounds() const override { return animalSounds; }
    bool isWild() const override { return wild; }
};

} // namespace tg
