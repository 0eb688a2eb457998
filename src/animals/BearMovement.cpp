/*
 * Adds the bear's sounds and attack object to the waypoint animal, and switches that object on by
 * a delayed call.
 */
#include "animals/BearMovement.h"

namespace tg {

namespace {
constexpr float kAttackTriggerDelay = 2.f;  // seconds of game time
}

TG_COMPONENT(BearMovement) {
    WaypointAnimal::describe(c);
    TG_FIELD(c, loinSounds);
    TG_FIELD(c, attackCollider);
    TG_OP(c, ActivateAttackTrigger);
}

void BearMovement::onStart() {
    WaypointAnimal::onStart();
    // The call goes by name, so this text must match the TG_OP entry.
    invoke("ActivateAttackTrigger", kAttackTriggerDelay);
}

void BearMovement::ActivateAttackTrigger() {
    if (SceneObject* trigger = attackCollider.get()) trigger->setActive(true);
}

} // namespace tg
