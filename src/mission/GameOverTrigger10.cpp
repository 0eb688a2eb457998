/*
 * Two independent behaviours share this zone: a repeating timer that wakes listed deer, and a
 * trigger that removes a "Target" and fails the mission through GameManagerScript.
 */
#include "mission/GameOverTrigger10.h"

#include "mission/GameManagerScript.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace tg {

namespace {
constexpr float kEvery = 5.f;
}

void GameOverTrigger10::onStart() {
    i = 1;
    invokeRepeating("ActivateDeers", kEvery, kEvery);
}

void GameOverTrigger10::ActivateDeers() {
    const int count = static_cast<int>(deers.size());
    // With 4 entries, i runs 1, 2, 3 and wakes entries 3, 2, 1; at i = 4 the later calls do
    // nothing. An empty list stops here at once.
    if (i >= count) return;
    if (SceneObject* deer = deers[static_cast<std::size_t>(count - i)].get()) deer->setActive(true);
    ++i;
}

void GameOverTrigger10::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Target") return;
    engine().destroy(&other.object());
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->fail(FailReason::GuardedZoneReached);
}

void GameOverTrigger10::checkContract(ContractCheck& check) const {
    if (!hasTriggerCollider(object())) check.problem("a guarded zone needs a trigger collider");
}

TG_COMPONENT(GameOverTrigger10) {
    TG_FIELD(c, deers);
    TG_OP(c, ActivateDeers);
}

} // namespace tg
