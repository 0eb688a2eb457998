#include "animals/AnimalMovementFree.h"

namespace tg {

TG_COMPONENT(AnimalMovementFree) {
    WaypointAnimal::describe(c);
    c.field("animalSounds", &AnimalMovementFree::animalSounds);
    c.field("wild", &AnimalMovementFree::wild);
}

} // namespace tg
