#include "animals/DeerMovement.h"

#include "animals/WaypointGroup.h"
#include "platform/ContractCheck.h"
#include "platform/anim/ClipAnimation.h"

namespace tg {

TG_COMPONENT(DeerMovement) {
    RouteWalker::describe(c);
    TG_FIELD(c, running);
    TG_FIELD(c, IdlePose1);
    TG_FIELD(c, IdlePose2);
}

namespace {
constexpr float kWalkSlope = 45.f;
constexpr float kRunSlope = 75.f;
} // namespace

ClipAnimation* DeerMovement::clips() const { return getInChildren<ClipAnimation>(); }

void DeerMovement::onFrame() {
    WaypointGroup* route = waypointGroup.get();
    if (!characterController || !route || route->count() == 0) return;

    decide();
    isGrounded = GroundChecking();
    SceneObject* wp = currWayPoint.get();
    if (state == kWalk && wp) {
        if (ClipAnimation* c = clips()) c->crossFade(running ? RunPose : walkPose, locomotion::kFade);
        headFor(wp->position(), true);
    } else if (state == kPause) {
        if (ClipAnimation* c = clips()) c->crossFade(IdlePose1, locomotion::kFade);
        locomotion::stop(moveDirection);
    }
    stride(running ? kRunSlope : kWalkSlope, running ? runSpeed : moveSpeed);
}

// A running deer never pauses, and forces one early re-decision in its life, on its third
// frame when it runs from the start.
void DeerMovement::decide() {
    const bool decided = timethink <= 0;
    think(!running);
    if (!decided && running && !once) {
        timethink = 0;
        once = true;
    }
}

ClipNeeds DeerMovement::clipNeeds() const {
    ClipNeeds n;
    n.holder = &object();
    n.orChildren = true;  // the clips may sit on a model child
    n.add("walkPose", walkPose);
    n.add("RunPose", RunPose);
    // IdlePose2 and die are left out because onFrame never plays them, so a model may lack those
    // clips.
    n.add("IdlePose1", IdlePose1);
    return n;
}

void DeerMovement::checkContract(ContractCheck& check) const { checkMoverClips(check, clipNeeds()); }

} // namespace tg
