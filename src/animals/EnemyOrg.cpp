/*
 * Each frame measures the distance to the player, picks a state from it, lets act turn the object
 * and set its direction, and only then moves it. Attack latches: nothing here clears it, so
 * wandering ends at the first alarm. Without a player or a mover the frame ends at once, with no
 * move and no fall.
 */
#include "animals/EnemyOrg.h"

#include "animals/Locomotion.h"
#include "platform/Engine.h"
#include "platform/physics/CharacterMover.h"

namespace tg {

TG_COMPONENT(EnemyOrg) { Shooter::describe(c); }

namespace {
constexpr float kWanderSpeed = 2.f;
constexpr float kChaseSpeed = 2.5f;
constexpr int kWanderReach = 200;  // random walk targets within ±200 of the world's origin
constexpr int kRun = 2, kPose = 3;  // alarmed; below them the wandering states
} // namespace

void EnemyOrg::onFrame() {
    SceneObject* player = playerTarget.get();
    CharacterMover* mover = characterController.get();
    if (!player || !mover) return;
    const float d = glm::distance(object().position(), player->position());
    if (d <= chaseDistance) Attack = true;
    plyDist = d;

    if (Attack) {
        targetPosition = player->position();
        Speed = kChaseSpeed;
        // With a shootDistance of 10, a player at 10 gets the pose and one at 10.1 is run after.
        state = d <= shootDistance ? kPose : kRun;
    } else {
        think(kWanderReach, true);
        Speed = kWanderSpeed;
    }
    const float dt = engine().time().deltaTime;
    act(dt);
    locomotion::moveAndFall(*mover, moveDirection, fallvelocity, Speed, isGrounded, GravityMult, dt);
}

void EnemyOrg::act(float dt) {
    // Comes first because it levels the target that the steering below heads for.
    turnLevel(dt);
    switch (state) {
    case kRun:
        crossFade(chasePose);
        locomotion::steerToward(moveDirection, object(), targetPosition, Slip, dt);
        break;
    case kPose:
        crossFade(shootPose);
        locomotion::stop(moveDirection);
        break;
    default: walkOrStand(dt); break;
    }
}

} // namespace tg
