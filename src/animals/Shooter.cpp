/*
 * Wanders between random points: think draws a point and a state, turnLevel refreshes the footing
 * and turns toward the point, and walkOrStand makes a clip and a direction of the state. They
 * share targetPosition, so they work in that order within a frame. Nothing here moves the object;
 * that is left to the caller, after these steps.
 */
#include "animals/Shooter.h"

#include "animals/Locomotion.h"
#include "platform/ContractCheck.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/CharacterMover.h"

namespace tg {

namespace {
// The wait in seconds depends on the frame rate: 100 frames last 2 s at 50 frames per second, 1 s
// at 100.
constexpr int kThinkMin = 100, kThinkMax = 499;  // frames
} // namespace

void Shooter::onStart() {
    if (!Myself) Myself = Ref<SceneObject>(&object());
    characterController = Ref<CharacterMover>(get<CharacterMover>());
    if (ClipAnimation* clips = Myself->get<ClipAnimation>()) clips->playQueued(IdlePose);
}

bool Shooter::GroundChecking() {
    return locomotion::groundChecking(object(), characterController.get(), DistanceToGround);
}

void Shooter::think(int reach, bool mayWalk) {
    if (timethink > 0) {
        timethink -= 1;
        return;
    }
    // A reach of 200 gives -200 to 199 on each axis.
    const float x = static_cast<float>(Random::range(-reach, reach - 1));
    const float z = static_cast<float>(Random::range(-reach, reach - 1));
    targetPosition = Vec3(x, 0.f, z);
    timethink = Random::range(kThinkMin, kThinkMax);
    state = mayWalk ? Random::range(kWalk, kStand) : kStand;
}

void Shooter::turnLevel(float dt) {
    // Measured before the move, which builds up the fall velocity only while this is false.
    isGrounded = GroundChecking();
    targetPosition.y = object().position().y;  // turning and steering stay level
    locomotion::turnToward(object(), targetPosition, dt);
}

void Shooter::walkOrStand(float dt) {
    // Any other state is left to the caller: neither clip nor direction changes.
    if (state == kWalk) {
        crossFade(RunPose);
        locomotion::steerToward(moveDirection, object(), targetPosition, Slip, dt);
    } else if (state == kStand) {
        crossFade(IdlePose);
        locomotion::stop(moveDirection);
    }
}

void Shooter::crossFade(const std::string& clip) {
    if (SceneObject* me = Myself.get())
        if (ClipAnimation* clips = me->get<ClipAnimation>()) clips->crossFade(clip, locomotion::kFade);
}

ClipNeeds Shooter::clipNeeds() const {
    ClipNeeds n;
    // The same fallback as in onStart, so the answer does not depend on whether that has run.
    n.holder = Myself ? Myself.get() : &object();
    n.add("RunPose", RunPose);
    n.add("IdlePose", IdlePose);
    n.add("chasePose", chasePose);
    n.add("shootPose", shootPose);
    return n;
}

void Shooter::checkContract(ContractCheck& check) const { checkMoverClips(check, clipNeeds()); }

} // namespace tg
