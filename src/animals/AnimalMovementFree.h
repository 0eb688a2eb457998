#pragma once
// A free walker: walks the route without ever pausing by itself; a bump into an obstacle
// stops it until it is alarmed. Its attacks on the protected deer fail the mission.

#include "animals/WildAnimal.h"

namespace tg {

class AnimalMovementFree : public WildAnimal {
public:
    AnimalMovementFree() : WildAnimal(kAnimalMovementFreeRules) {}
};

} // namespace tg
