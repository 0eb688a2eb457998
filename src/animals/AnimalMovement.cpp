#include "animals/AnimalMovement.h"

namespace tg {

TG_COMPONENT(AnimalMovement) {
    WaypointAnimal::describe(c);
    c.field("animalSounds", &AnimalMovement::animalSounds);
    c.field("wild", &AnimalMovement::wild);
}

} // namespace tg
