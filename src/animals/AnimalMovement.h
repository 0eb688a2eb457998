#pragma once
// The reference member of the waypoint movement family: a deer-like or predator animal whose
// `wild` switch decides between charging and fleeing. It stalks the protected deer without
// reporting its attacks, and looks the deer up only in the missions that have one.

#include "animals/WildAnimal.h"

namespace tg {

class AnimalMovement : public WildAnimal {
public:
    AnimalMovement() : WildAnimal(kAnimalMovementRules) {}
};

} // namespace tg
