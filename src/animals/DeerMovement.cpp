/*
 * Moves a deer along the route, one frame at a time. onFrame first lets decide() settle the
 * waypoint and whether to go or pause, then plays the matching clip, steers or stops, and hands
 * the direction to the mover together with the fall. The detour sits alongside: it adjusts the
 * aim, is told of bumps and moves, and can make decide() give a waypoint up. Without a mover and a
 * route with waypoints, onFrame does nothing.
 */
#include "animals/DeerMovement.h"

#include "animals/Locomotion.h"
#include "animals/WaypointGroup.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/CharacterMover.h"

namespace tg {

TG_COMPONENT(DeerMovement) {
    c.field("GravityMult", &DeerMovement::GravityMult);
    c.field("Slip", &DeerMovement::Slip);
    c.field("moveSpeed", &DeerMovement::moveSpeed);
    c.field("runSpeed", &DeerMovement::runSpeed);
    c.field("running", &DeerMovement::running);
    c.field("waypointGroup", &DeerMovement::waypointGroup);
    c.field("currWayPoint", &DeerMovement::currWayPoint);
    c.field("minDist", &DeerMovement::minDist);
    c.field("RunPose", &DeerMovement::RunPose);
    c.field("IdlePose1", &DeerMovement::IdlePose1);
    c.field("IdlePose2", &DeerMovement::IdlePose2);
    c.field("die", &DeerMovement::die);
    c.field("walkPose", &DeerMovement::walkPose);
    c.field("timethink", &DeerMovement::timethink);
    c.field("state", &DeerMovement::state);
    c.field("DistanceToGround", &DeerMovement::DistanceToGround);
    c.op("SetCurrWayPointIndex", &DeerMovement::SetCurrWayPointIndex);
}

namespace {
constexpr float kWalkSlope = 45.f;
constexpr float kRunSlope = 75.f;
constexpr int kThinkMin = 100, kThinkMax = 499;  // frames
constexpr int kGo = 0, kPause = 1;
} // namespace

void DeerMovement::onStart() {
    characterController = Ref<CharacterMover>(get<CharacterMover>());
    waypointGroup = Ref<WaypointGroup>(engine().findComponent<WaypointGroup>());
    // currWayPointIndex is not reset here, so a start index sent before onStart is kept.
    once = false;
}

// A copy that AnimalSpawner puts at waypoint 3 heads for 4. On a route of two or more waypoints
// the spawner draws at most count - 2, so n + 1 stays within the route.
void DeerMovement::SetCurrWayPointIndex(int n) { currWayPointIndex = n + 1; }

void DeerMovement::onMoverBump(Collider& other) {
    // The pause lasts until decide() next draws a state. The detour hears of every bump, whatever
    // the tag and even when running.
    if (other.object().tag() == "Enivorment" && !running) state = kPause;
    detour_.bumped(object(), other);
}

bool DeerMovement::GroundChecking() {
    return locomotion::groundChecking(object(), characterController.get(), DistanceToGround);
}

ClipAnimation* DeerMovement::clips() const { return getInChildren<ClipAnimation>(); }

bool DeerMovement::nearCurrWayPoint() const {
    SceneObject* wp = currWayPoint.get();
    return wp && glm::distance(object().position(), wp->position()) <= minDist;
}

void DeerMovement::onFrame() {
    CharacterMover* mover = characterController.get();
    WaypointGroup* route = waypointGroup.get();
    if (!mover || !route || route->count() == 0) return;
    const float dt = engine().time().deltaTime;

    // Must come before currWayPoint and state are read, as it may change both.
    decide();
    isGrounded = GroundChecking();
    SceneObject* wp = currWayPoint.get();
    if (state == kGo && wp) {
        if (ClipAnimation* c = clips()) c->crossFade(running ? RunPose : walkPose, locomotion::kFade);
        const Vec3 aim = detour_.aim(object(), *mover, wp->position());
        locomotion::turnToward(object(), aim, dt);
        locomotion::steerToward(moveDirection, object(), aim, Slip, dt);
    } else if (state == kPause) {
        if (ClipAnimation* c = clips()) c->crossFade(IdlePose1, locomotion::kFade);
        locomotion::stop(moveDirection);
    }
    mover->slopeLimit = running ? kRunSlope : kWalkSlope;
    const float speed = running ? runSpeed : moveSpeed;
    // Runs for a paused deer too, so one that stops in the air still falls.
    locomotion::moveAndFall(*mover, moveDirection, fallvelocity, speed, isGrounded, GravityMult, dt);
    detour_.moved(object(), *mover, moveDirection * speed * dt, dt);
}

// A decision holds for its frames or until the waypoint is reached. A running deer never
// pauses, and forces one early re-decision in its life, on its third frame when it runs from
// the start.
void DeerMovement::decide() {
    // timethink starts at 0 unless the scene sets it, so the first frame already picks a waypoint.
    if (timethink <= 0) {
        currWayPoint = Ref<SceneObject>(waypointGroup->at(currWayPointIndex));
        timethink = Random::range(kThinkMin, kThinkMax);
        state = running ? kGo : Random::range(kGo, kPause);
        return;
    }
    timethink -= 1;
    // A waypoint it cannot get to is given up like one reached.
    if (nearCurrWayPoint() || detour_.stuck()) {
        // The new index only takes effect on the next frame, when the spent countdown makes
        // decide() fetch that waypoint; this frame still aims at the old one.
        timethink = 0;
        currWayPointIndex = waypointGroup->next(currWayPointIndex);
        detour_.retarget();
    }
    // With timethink at 0 from the start, frame 1 decides and returns, frame 2 gets here and
    // clears the countdown, and frame 3 decides again. once then blocks any repeat.
    if (running && !once) {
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
