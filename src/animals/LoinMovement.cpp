#include "animals/LoinMovement.h"

namespace tg {

TG_COMPONENT(LoinMovement) {
    WaypointAnimal::describe(c);
    c.field("loinSounds", &LoinMovement::loinSounds);
}

} // namespace tg
