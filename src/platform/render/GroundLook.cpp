/*
 * Ties the ground's colours, cover shares and rock slopes to text names through the component
 * macro. Nothing is computed here; the starting values are the initialisers in the class.
 */
#include "platform/render/GroundLook.h"

namespace tg {

TG_COMPONENT(GroundLook) {
    c.field("grass", &GroundLook::grass);
    c.field("dryGrass", &GroundLook::dryGrass);
    c.field("earth", &GroundLook::earth);
    c.field("rock", &GroundLook::rock);
    c.field("sand", &GroundLook::sand);
    c.field("snow", &GroundLook::snow);
    c.field("dryness", &GroundLook::dryness);
    c.field("bareness", &GroundLook::bareness);
    c.field("rockFrom", &GroundLook::rockFrom);
    c.field("rockTo", &GroundLook::rockTo);
    c.field("vegetation", &GroundLook::vegetation);
    c.field("flowers", &GroundLook::flowers);
}

} // namespace tg
