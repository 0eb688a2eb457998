#include "animals/AnimalMovementFree.h"

namespace tg {

TG_COMPONENT(AnimalMovementFree) {
    WaypointAnimal::describe(c);
    TG_FIELD(c, animalSounds);
    TG_FIELD(c, wild);
}

} // namespace tg
