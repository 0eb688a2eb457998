/*
 * Describes AnimalMovement through WildAnimal alone, adding no fields of its own.
 */
#include "animals/AnimalMovement.h"

namespace tg {

TG_COMPONENT(AnimalMovement) { WildAnimal::describe(c); }

} // namespace tg
