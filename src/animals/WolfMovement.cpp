#include "animals/WolfMovement.h"

namespace tg {

TG_COMPONENT(WolfMovement) {
    WaypointAnimal::describe(c);
    c.field("wolfSounds", &WolfMovement::wolfSounds);
}

} // namespace tg
