/*
 * Describes AnimalMovementFree through WildAnimal alone, adding no fields of its own.
 */
#include "animals/AnimalMovementFree.h"

namespace tg {

TG_COMPONENT(AnimalMovementFree) { WildAnimal::describe(c); }

} // namespace tg
