/*
 * Registers the scene fields, with the sound list placed among the inherited groups.
 */
#include "animals/LoinMovement.h"

namespace tg {

TG_COMPONENT(LoinMovement) {
    describeMotionFields(c);
    c.field("loinSounds", &LoinMovement::loinSounds);
    describeClipAndModeFields(c);
    describeTargetFields(c);
    describeTuningFields(c);
}

} // namespace tg
