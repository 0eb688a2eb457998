/*
 * Switches a wall's animator on and off from trigger events. onStart stores the wall's position
 * and animator, which the handlers then rely on. Entry enables the animator and starts a timed
 * routine that disables it; exit disables it at once and restores the stored position.
 */
#include "props/WallAnimation.h"

#include "platform/ContractCheck.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

namespace tg {

namespace {

bool isPlayer(const Collider& c) { return c.object().tag() == "Player"; }

} // namespace

void WallAnimation::onStart() {
    SceneObject* w = wall.get();
    if (!w) {
        Log::error(object().path() + ": WallAnimation has no wall");
        return;
    }
    startingPosition = w->position();
    anim = Ref<Animator>(w->get<Animator>());
    if (!anim) Log::error(w->path() + ": the gate wall has no Animator");
}

void WallAnimation::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    if (Animator* a = anim.get()) a->setEnabled(true);
    startRoutine(Wait(kMoveSeconds));
}

// The animator is looked up after the wait, so the null check covers its state at that moment.
Routine WallAnimation::Wait(float time) {
    co_await waitSeconds(time);
    if (Animator* a = anim.get()) a->setEnabled(false);
}

void WallAnimation::onTriggerExit(Collider& other) {
    // A player switched off inside the zone is reported as leaving; it did not walk away.
    if (!isPlayer(other) || !other.isActiveAndEnabled()) return;
    // Disabled before the position is restored, because a running animator would move the wall
    // again.
    if (Animator* a = anim.get()) a->setEnabled(false);
    if (SceneObject* w = wall.get()) w->setPosition(startingPosition);
}

void WallAnimation::checkContract(ContractCheck& check) const {
    if (check.need(wall, "WallAnimation.wall") && !wall->get<Animator>())
        check.problem(*wall, "the gate's wall needs an Animator to move it");
}

TG_COMPONENT(WallAnimation) { TG_FIELD(c, wall); }

} // namespace tg
