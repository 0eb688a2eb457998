/*
 * Adds up the time a "Target" stays in the trigger zone and, at the limit, plays the death clip
 * and fails the mission. OntriggerExit sets the sum back to zero.
 */
#include "mission/DeerTriggered.h"

#include "mission/GameManagerScript.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/Collider.h"

namespace tg {

namespace {
constexpr double kDeadly = 10.0;  // 5 s of stay at time scale 1, counted double
}

void DeerTriggered::OntriggerExit() { time = 0.0; }

void DeerTriggered::onTriggerStay(Collider& other) {
    if (other.object().tag() != "Target") return;
    const float step = engine().time().fixedDeltaTime;
    // Counts double: a 0.02 s step adds 0.04, so about 250 steps reach 10.
    time += static_cast<double>(step + step);
    // After the first failure, once keeps further stays from repeating it.
    if (time < kDeadly || once) return;
    if (auto* clips = get<ClipAnimation>()) clips->play("death");
    once = true;
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->fail(FailReason::ProtectedDeerKilled);
}

void DeerTriggered::checkContract(ContractCheck& check) const {
    if (!hasTriggerCollider(object())) check.problem("a guarded zone needs a trigger collider");
    const auto* clips = object().get<ClipAnimation>();
    if (!clips || !clips->hasClip("death")) check.problem("DeerTriggered plays \"death\" on its own clip animation");
}

TG_COMPONENT(DeerTriggered) { TG_OP(c, OntriggerExit); }

} // namespace tg
