#pragma once
// The reference member of the waypoint movement family: a deer-like or predator animal whose
// `wild` switch decides between charging and fleeing. It stalks the protected deer without
// reporting its attacks, and looks the deer up only in the missions that have one.

#include "animals/WaypointAnimal.h"

namespace tg {

class AnimalMovement : public WaypointAnimal {
public:
    AnimalMovement() : WaypointAnimal(kAnimalMovementRules) {}

    std::vector<std::string> animalSounds;  // 0 the roar, 1 the attack sound
    bool wild = false;  // alarmed: charges and attacks; tame: flees along the route

protected:
    const std::vector<std::string>& sounds() const override { return animalSounds; }
    bool isWild() const override { return wild; }
};

} // namespace tg
