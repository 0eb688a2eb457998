/*
 * Lists AnimalMovementFree's fields in the same order as AnimalMovement, its own two between the
 * shared groups.
 */
#include "animals/AnimalMovementFree.h"

namespace tg {

TG_COMPONENT(AnimalMovementFree) {
    describeMotionFields(c);
    c.field("animalSounds", &AnimalMovementFree::animalSounds);
    describeClipAndModeFields(c);
    c.field("wild", &AnimalMovementFree::wild);
    describeTargetFields(c);
    describeTuningFields(c);
}

} // namespace tg
