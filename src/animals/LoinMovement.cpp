/*
 * Registers the fields shared by the waypoint family, plus its own sound list.
 */
#include "animals/LoinMovement.h"

namespace tg {

TG_COMPONENT(LoinMovement) {
    WaypointAnimal::describe(c);
    TG_FIELD(c, loinSounds);
}

} // namespace tg
