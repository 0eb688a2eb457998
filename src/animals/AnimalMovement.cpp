#include "animals/AnimalMovement.h"

namespace tg {

TG_COMPONENT(AnimalMovement) {
    WaypointAnimal::describe(c);
    TG_FIELD(c, animalSounds);
    TG_FIELD(c, wild);
}

} // namespace tg
