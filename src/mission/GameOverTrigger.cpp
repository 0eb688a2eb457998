#include "mission/GameOverTrigger.h"

#include "mission/GameManagerScript.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace tg {

void GameOverTrigger::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Target") return;
    Log::info("Game Over func here");
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->fail(FailReason::GuardedZoneReached);
}

TG_COMPONENT(GameOverTrigger) {}

} // namespace tg
