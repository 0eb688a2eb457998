/*
 * Walks an animal along the scene's route and carries out its moves. A derived class decides each
 * frame where to go: `think` picks the waypoint and whether to walk, `headFor` bends
 * `moveDirection` toward it or round an obstacle, and `stride` then makes the move. `detour_`
 * links them: bumps and the motion actually achieved feed it, and it answers with the point to
 * steer for or with the news that the waypoint is out of reach.
 */
#include "animals/RouteWalker.h"

#include "animals/WaypointGroup.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/physics/CharacterMover.h"

namespace tg {

namespace {
// Counted in calls, so the wait depends on the frame rate: at 60 frames a second it lasts about
// 1.7 to 8.3 seconds.
constexpr int kThinkMin = 100, kThinkMax = 499;  // frames
} // namespace

void RouteWalker::onStart() {
    characterController = Ref<CharacterMover>(get<CharacterMover>());
    waypointGroup = Ref<WaypointGroup>(engine().findComponent<WaypointGroup>());
    once = false;
}

void RouteWalker::SetCurrWayPointIndex(int n) { currWayPointIndex = n + 1; }

void RouteWalker::onMoverBump(Collider& other) {
    if (other.object().tag() == "Enivorment" && !keepsGoingWhenBumped()) state = kPause;
    detour_.bumped(object(), other);
}

bool RouteWalker::GroundChecking() {
    return locomotion::groundChecking(object(), characterController.get(), DistanceToGround);
}

bool RouteWalker::nearCurrWayPoint() const {
    SceneObject* wp = currWayPoint.get();
    return wp && glm::distance(object().position(), wp->position()) <= minDist;
}

bool RouteWalker::doneWithWayPoint() const { return nearCurrWayPoint() || detour_.stuck(); }

void RouteWalker::advanceRoute() {
    // The index moves before `retarget` clears the stuck time; were that time kept,
    // `doneWithWayPoint` would stay true and the next waypoint would be dropped as well.
    if (WaypointGroup* route = waypointGroup.get()) currWayPointIndex = route->next(currWayPointIndex);
    detour_.retarget();
}

// A decision holds for its frames, or until the waypoint is done with: then the next frame
// takes the next waypoint and decides again.
void RouteWalker::think(bool mayPause) {
    // `waypointGroup` is used untested here, so the caller must have made sure there is a route.
    if (timethink <= 0) {
        currWayPoint = Ref<SceneObject>(waypointGroup->at(currWayPointIndex));
        timethink = Random::range(kThinkMin, kThinkMax);
        state = mayPause ? Random::range(kWalk, kPause) : kWalk;
        return;
    }
    timethink -= 1;
    if (doneWithWayPoint()) {
        // Forces a decision on the next call. Otherwise `currWayPoint` would stay the old one and
        // the index would move on again every frame the animal stood near it.
        timethink = 0;
        advanceRoute();
    }
}

void RouteWalker::headFor(const Vec3& target, bool turn) {
    const CharacterMover* mover = characterController.get();
    // Turning and steering share one aim, so the body also faces the way round an obstacle. With
    // `Slip` 10 and a frame of 0.02 s, the direction closes 20% of the gap to it.
    const Vec3 aim = mover ? detour_.aim(object(), *mover, target) : target;
    if (turn) locomotion::turnToward(object(), aim, frameTime());
    locomotion::steerToward(moveDirection, object(), aim, Slip, frameTime());
}

void RouteWalker::stride(float slopeLimit, float speed) {
    CharacterMover* mover = characterController.get();
    if (!mover) return;
    mover->slopeLimit = slopeLimit;
    locomotion::moveAndFall(*mover, moveDirection, fallvelocity, speed, isGrounded, GravityMult, frameTime());
    // Must follow the move: the detour compares the motion asked for with the velocity the mover
    // really got.
    detour_.moved(object(), *mover, moveDirection * speed * frameTime(), frameTime());
}

float RouteWalker::frameTime() const { return engine().time().deltaTime; }

} // namespace tg
