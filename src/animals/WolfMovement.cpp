/*
 * Registers the wolf's fields, with its sound array following the shared motion fields.
 */
#include "animals/WolfMovement.h"

namespace tg {

TG_COMPONENT(WolfMovement) {
    describeMotionFields(c);
    c.field("wolfSounds", &WolfMovement::wolfSounds);
    describeClipAndModeFields(c);
    describeTargetFields(c);
    describeTuningFields(c);
}

} // namespace tg
