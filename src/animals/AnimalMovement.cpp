/*
 * Lists AnimalMovement's fields, its own two set between the groups shared with other waypoint
 * animals.
 */
#include "animals/AnimalMovement.h"

namespace tg {

TG_COMPONENT(AnimalMovement) {
    describeMotionFields(c);
    c.field("animalSounds", &AnimalMovement::animalSounds);
    describeClipAndModeFields(c);
    c.field("wild", &AnimalMovement::wild);
    describeTargetFields(c);
    describeTuningFields(c);
}

} // namespace tg
