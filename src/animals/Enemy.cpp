#include "animals/Enemy.h"

#include "animals/Locomotion.h"
#include "mission/SelfDamage.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Model.h"


namespace tg {

TG_COMPONENT(Enemy) {
    Shooter::describe(c);
    TG_FIELD(c, sTargetPosition);
    TG_FIELD(c, aimPose);
    TG_FIELD(c, MoveAndShoot);
    TG_FIELD(c, ShootOnSight);
    TG_FIELD(c, shootOnSightDist);
    TG_FIELD(c, bulletRange);
    TG_FIELD(c, shootTime);
    TG_FIELD(c, playerDamage);
    TG_FIELD(c, lookobj);
    TG_FIELD(c, enemyBullet);
    TG_FIELD(c, muzzlePoint);
    TG_FIELD(c, muzzleFlash);
}

namespace {
constexpr float kChaseSpeed = 2.5f;
constexpr float kFiringBand = 2.f;  // beyond shootDistance, a firing shooter keeps firing this far
constexpr int kWanderReach = 500;   // random walk targets within ±500 of the world's origin
constexpr int kRun = 0, kFire = 1;  // chase sub-states; wandering has its own

bool isPlayerPart(const SceneObject* o) { return o && (o->tag() == "Player" || o->tag() == "MainCamera"); }
} // namespace

void Enemy::onStart() {
    Shooter::onStart();
    timer = shootTime;
    if (SceneObject* player = engine().findWithTag("Player")) {
        playerTarget = Ref<SceneObject>(player);
        lookobj = Ref<SceneObject>(player->child(0));
    }
    if (SceneObject* fixed = sTargetPosition.get()) {
        targetPosition = fixed->position();
        state = kWalk;
    }
}

void Enemy::onFrame() {
    SceneObject* player = playerTarget.get();
    CharacterMover* mover = characterController.get();
    if (!player || !mover) return;
    const float d = glm::distance(object().position(), player->position());
    if (d <= chaseDistance && MoveAndShoot && !ShootOnSight) Attack = true;
    else if (d <= shootOnSightDist) ShootOnSight = true;
    plyDist = d;

    float speed = 0.f;
    if (Attack) {
        speed = chase(d);
    } else if (ShootOnSight) {
        lineOfFire();
        return;  // a line-of-fire shooter neither moves nor falls
    } else {
        speed = wander();
    }
    locomotion::moveAndFall(*mover, moveDirection, fallvelocity, speed, isGrounded, GravityMult,
                            engine().time().deltaTime);
}

float Enemy::chase(float playerDistance) {
    targetPosition = playerTarget->position();
    if (playerDistance <= shootDistance) state = kFire;
    else if (playerDistance > shootDistance + kFiringBand) state = kRun;
    isGrounded = GroundChecking();
    if (SceneObject* look = lookobj.get()) locomotion::face(object(), look->position());
    if (state == kRun) {
        crossFade(chasePose);
        locomotion::steerToward(moveDirection, object(), targetPosition, Slip, engine().time().deltaTime);
        once = false;
    } else if (state == kFire) {
        fire(once);
    }
    Speed = kChaseSpeed;
    return kChaseSpeed;
}

void Enemy::lineOfFire() {
    isGrounded = GroundChecking();
    if (SceneObject* look = lookobj.get()) locomotion::face(object(), look->position());
    if (lineOfFireMeetsPlayer()) fire(once1);
}

// A firing frame: the flash of the last shot goes out, the aim clip starts once, and the
// countdown runs; `aimed` is the mode's own once-flag. While game time stands (pause, end
// panels) nobody is shot: with a `shootTime` of 0 the countdown alone would not hold fire.
void Enemy::fire(bool& aimed) {
    locomotion::stop(moveDirection);
    const float dt = engine().time().deltaTime;
    if (!(dt > 0.f)) return;
    timer -= dt;
    setFlash(false);
    if (!aimed) {
        crossFade(aimPose);
        aimed = true;
    }
    shot();
}

// A shot that misses still resets the countdown.
void Enemy::shot() {
    if (timer > 0.f) return;
    timer = shootTime;
    setFlash(true);
    crossFade(shootPose);
    if (!lineOfFireMeetsPlayer()) return;
    if (auto* health = playerTarget->get<SelfDamage>()) health->Damage(playerDamage);
}

// A shooter that may not move and shoot only ever stands, turning to each new point.
float Enemy::wander() {
    if (!sTargetPosition) think(kWanderReach, MoveAndShoot);
    const float dt = engine().time().deltaTime;
    turnLevel(dt);
    walkOrStand(dt);
    return Speed;
}

// The shooter's own body never blocks its muzzle.
bool Enemy::lineOfFireMeetsPlayer() const {
    SceneObject* muzzle = muzzlePoint.get();
    if (!muzzle || !(bulletRange > 0.f)) return false;
    static std::vector<RayHit> hits;  // kept with its room: every shooter looks every frame
    engine().physics().raycastAll(muzzle->position(), muzzle->forward(), bulletRange, hits);
    const RayHit* nearest = nullptr;
    for (const RayHit& h : hits) {
        if (h.object == &object() || (h.object && h.object->isDescendantOf(&object()))) continue;
        if (!nearest || h.distance < nearest->distance) nearest = &h;
    }
    return nearest && isPlayerPart(nearest->object);
}

void Enemy::setFlash(bool on) {
    if (Model* flash = muzzleFlash.get()) flash->setEnabled(on);
}

ClipNeeds Enemy::clipNeeds() const {
    ClipNeeds n = Shooter::clipNeeds();
    n.add("aimPose", aimPose);
    return n;
}

void Enemy::checkContract(ContractCheck& check) const {
    Shooter::checkContract(check);
    if (!muzzlePoint) check.problem("Enemy.muzzlePoint is not assigned");
    if (!muzzleFlash) check.problem("Enemy.muzzleFlash is not assigned");
}

} // namespace tg
