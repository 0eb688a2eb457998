/*
 * Turns the entry of a collider tagged "Target" into a mission failure; the manager keeps the
 * first reason, so further entries do not alter it.
 */
#include "mission/GameOverTrigger.h"

#include "mission/GameManagerScript.h"
#include "platform/ContractCheck.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace tg {

void GameOverTrigger::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Target") return;
    Log::info("Game Over func here");
    // With no manager in the scene, the entry is only logged.
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->fail(FailReason::GuardedZoneReached);
}

void GameOverTrigger::checkContract(ContractCheck& check) const {
    if (!hasTriggerCollider(object())) check.problem("a guarded zone needs a trigger collider");
}

TG_COMPONENT(GameOverTrigger) {}

} // namespace tg
