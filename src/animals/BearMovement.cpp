/*
 * Lists the bear's fields and, once the shared set-up has run, schedules the call that switches on
 * its attack object.
 */
#include "animals/BearMovement.h"

namespace tg {

namespace {
constexpr float kAttackTriggerDelay = 2.f;  // seconds of game time
}

void describeBear(ClassBuilder<BearMovement>& c) {
    describeMotionFields(c);
    c.field("loinSounds", &BearMovement::loinSounds);
    describeClipAndModeFields(c);
    describeTargetFields(c);
    c.field("attackCollider", &BearMovement::attackCollider);
    describeTuningFields(c);
    c.op("ActivateAttackTrigger", &BearMovement::ActivateAttackTrigger);
}

TG_COMPONENT(BearMovement) { describeBear(c); }

void BearMovement::onStart() {
    WaypointAnimal::onStart();
    // The name is the one given to c.op in describeBear; change both together.
    invoke("ActivateAttackTrigger", kAttackTriggerDelay);
}

void BearMovement::ActivateAttackTrigger() {
    // A bear with no attack object set skips this.
    if (SceneObject* trigger = attackCollider.get()) trigger->setActive(true);
}

} // namespace tg
