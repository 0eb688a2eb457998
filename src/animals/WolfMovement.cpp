/*
 * Registers the waypoint family's shared fields, then the wolf's sound array.
 */
#include "animals/WolfMovement.h"

namespace tg {

TG_COMPONENT(WolfMovement) {
    WaypointAnimal::describe(c);
    TG_FIELD(c, wolfSounds);
}

} // namespace tg
