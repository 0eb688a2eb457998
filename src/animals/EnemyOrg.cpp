#include "animals/EnemyOrg.h"

#include "animals/Locomotion.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/CharacterMover.h"

namespace tg {

TG_COMPONENT(EnemyOrg) {
    c.field("GravityMult", &EnemyOrg::GravityMult);
    c.field("Slip", &EnemyOrg::Slip);
    c.field("Myself", &EnemyOrg::Myself);
    c.field("Speed", &EnemyOrg::Speed);
    c.field("footstepSound", &EnemyOrg::footstepSound);
    c.field("targetPosition", &EnemyOrg::targetPosition);
    c.field("timethink", &EnemyOrg::timethink);
    c.field("RunPose", &EnemyOrg::RunPose);
    c.field("IdlePose", &EnemyOrg::IdlePose);
    c.field("chasePose", &EnemyOrg::chasePose);
    c.field("shootPose", &EnemyOrg::shootPose);
    c.field("Attack", &EnemyOrg::Attack);
    c.field("playerTarget", &EnemyOrg::playerTarget);
    c.field("chaseDistance", &EnemyOrg::chaseDistance);
    c.field("shootDistance", &EnemyOrg::shootDistance);
    c.field("plyDist", &EnemyOrg::plyDist);
    c.field("DistanceToGround", &EnemyOrg::DistanceToGround);
}

namespace {
constexpr float kWanderSpeed = 2.f;
constexpr float kChaseSpeed = 2.5f;
constexpr int kWanderReach = 200;  // random walk targets within ±200 of the world's origin
constexpr int kThinkMin = 100, kThinkMax = 499;  // frames
constexpr int kWalk = 0, kStand = 1, kRun = 2, kPose = 3;
} // namespace

void EnemyOrg::onStart() {
    if (!Myself) Myself = Ref<SceneObject>(&object());
    characterController = Ref<CharacterMover>(get<CharacterMover>());
    if (ClipAnimation* clips = Myself->get<ClipAnimation>()) clips->playQueued(IdlePose);
}

bool EnemyOrg::GroundChecking() {
    return locomotion::groundChecking(object(), characterController.get(), DistanceToGround);
}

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
        state = d <= shootDistance ? kPose : kRun;
    } else {
        think();
        Speed = kWanderSpeed;
    }
    const float dt = engine().time().deltaTime;
    act(dt);
    locomotion::moveAndFall(*mover, moveDirection, fallvelocity, Speed, isGrounded, GravityMult, dt);
}

void EnemyOrg::think() {
    if (timethink > 0) {
        timethink -= 1;
        return;
    }
    const float x = static_cast<float>(Random::range(-kWanderReach, kWanderReach - 1));
    const float z = static_cast<float>(Random::range(-kWanderReach, kWanderReach - 1));
    targetPosition = Vec3(x, 0.f, z);
    timethink = Random::range(kThinkMin, kThinkMax);
    state = Random::range(kWalk, kStand);
}

void EnemyOrg::act(float dt) {
    isGrounded = GroundChecking();
    targetPosition.y = object().position().y;  // turning and steering stay level
    locomotion::turnToward(object(), targetPosition, dt);
    switch (state) {
    case kWalk:
        crossFade(RunPose);
        locomotion::steerToward(moveDirection, object(), targetPosition, Slip, dt);
        break;
    case kStand:
        crossFade(IdlePose);
        locomotion::stop(moveDirection);
        break;
    case kRun:
        crossFade(chasePose);
        locomotion::steerToward(moveDirection, object(), targetPosition, Slip, dt);
        break;
    case kPose:
        crossFade(shootPose);
        locomotion::stop(moveDirection);
        break;
    default: break;
    }
}

void EnemyOrg::crossFade(const std::string& clip) {
    if (SceneObject* me = Myself.get())
        if (ClipAnimation* clips = me->get<ClipAnimation>()) clips->crossFade(clip, locomotion::kFade);
}

ClipNeeds EnemyOrg::clipNeeds() const {
    ClipNeeds n;
    n.holder = Myself ? Myself.get() : &object();
    n.add("RunPose", RunPose);
    n.add("IdlePose", IdlePose);
    n.add("chasePose", chasePose);
    n.add("shootPose", shootPose);
    return n;
}

void EnemyOrg::checkContract(ContractCheck& check) const {
    checkMoverClips(check, clipNeeds());
}

} // namespace tg
