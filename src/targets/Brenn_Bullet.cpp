#include "targets/Brenn_Bullet.h"

#include "animals/AnimalMovement.h"
#include "mission/GameManagerScript.h"
#include "platform/Engine.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/SurfaceSound.h"
#include "platform/kit/ActionCamera.h"
#include "platform/kit/ActionPreset.h"
#include "platform/kit/LineRenderer.h"
#include "platform/kit/ShootingKitManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Model.h"
#include "targets/Brenn_BulletHiter.h"
#include "targets/casthit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tg {

namespace {
constexpr float kShortestRay = 2.f;
constexpr float kConeCosine = 0.5f;      // 60 degrees either side of the line of fire
constexpr float kPlainHitEffectLife = 3.f;
constexpr float kTraceLife = 10.f;
constexpr float kPreyGameOverDelay = 2.f;
constexpr float kTiny = 1e-6f;
constexpr int kPredictionStretch = 60;   // world units a prediction ray looks along at most
constexpr float kPredictionSag = 0.01f;  // how far the curved path may stray from a stretch

std::uint32_t hitRayMask() { return static_cast<std::uint32_t>(Brenn_Bullet::ignoreWalkThru); }

Vec3 directionOf(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > kTiny ? v / len : fallback;
}

// Cover: the solid things of the world (the ground, rocks, trees, fences, vehicles) stop a
// bullet where it meets them. An animal is shot through its hit zones, which the ray passes
// through one after another, and the capsule it walks with is no cover either.
bool isCover(const Collider& c) {
    return !c.isTrigger && !c.isMover() && !c.object().get<Brenn_BulletHiter>();
}

} // namespace

RigidBody* Brenn_Bullet::body() const { return rigidBodyComp.get(); }
ActionPreset* Brenn_Bullet::preset() const { return actionPreset.get(); }

// ---- the life of a bullet -------------------------------------------------------------------

void Brenn_Bullet::onCreate() {
    if (const WindHolder* wind = ShootingKitManager::wind()) WindSpeed = wind->windSpeed();
    rigidBodyComp = Ref<RigidBody>(get<RigidBody>());
    targetLocked.reset();
    initialPosition = object().position();
    if (ActionCamera* cam = engine().findComponent<ActionCamera>()) {
        actionPreset = Ref<ActionPreset>(cam->presetForShot());
        if (ActionPreset* p = actionPreset.get()) p->Shot(object());
    }
    if (Model* look = get<Model>()) look->setEnabled(true);
}

void Brenn_Bullet::onStart() {
    const Vec3 forward = object().forward();
    initialVelocity = forward * MuzzleVelocity;
    initialDirection = forward;
    pointShoot = latestPosition = object().position();
    RigidBody* rb = body();
    if (rb) {
        rb->mass = 1.f;
        rb->drag = 0.f;
        rb->angularDrag = 0.f;
    }
    hited = firsthited = destroyed = false;
    if (!RayShoot(true)) {
        if (rb && rb->useGravity) PredictionTrajectory();
        else FirstDetectTarget();
    }
    engine().destroy(&object(), LifeTime);
    if (rb) rb->setVelocity(initialVelocity);
    object().setRotation(lookRotation(directionOf(initialVelocity, forward)));
}

void Brenn_Bullet::steer() {
    RigidBody* rb = body();
    if (!rb) return;
    Vec3 v = rb->velocity();
    if (SceneObject* target = targetLocked.get(); target && Homing) {
        const Vec3 aim = target->position() + targetLockedOffset - object().position();
        if (glm::length(aim) > kTiny) v = glm::normalize(aim) * MuzzleVelocity;
    }
    v += WindSpeed * engine().time().deltaTime;
    rb->setVelocity(v);
    if (glm::length(v) > kTiny) object().setRotation(lookRotation(glm::normalize(v)));
}

void Brenn_Bullet::onPhysicsStep() {
    steer();
    if (!destroyed) {
        RayShoot(false);
        if (!hited) RunningDetectTarget();
    }
    latestPosition = object().position();
}

void Brenn_Bullet::onDestroy() {
    // A bullet that goes before the game over it scheduled is due (a template's short
    // DestroyDuration or LifeTime) hands the call to the game manager: the protected deer has
    // already played its death, and the mission must end.
    if (!isInvoking("InvokedGameOver")) return;
    GameManagerScript* gm = GameManagerScript::Instance.get();
    if (!gm || gm->destroyed()) return;
    gm->invoke("ProtectedDeerShot", static_cast<float>(std::max(0.0, gameOverDue_ - engine().time().time)));
}

void Brenn_Bullet::onFrame() {
    runningmMagnitude = glm::distance(object().position(), latestPosition);
    if (runningmMagnitude <= 0.f) runningmMagnitude = 0.2f;
}

// ---- the hit ray ------------------------------------------------------------------------------

void Brenn_Bullet::traceRay(const Vec3& origin, const Vec3& direction, float length) {
    if (!lineRenderer) return;
    SceneObject* trace = engine().instantiate(lineRenderer, origin, Quat(1, 0, 0, 0));
    if (!trace) return;
    if (auto* line = trace->get<LineRenderer>()) line->points = {origin, origin + direction * length};
    trace->setName("laser " + printFloat(length) + " direction " + printVec3(direction));
    engine().destroy(trace, kTraceLife);
}

bool Brenn_Bullet::RayShoot(bool first) {
    Vec3 origin, direction;
    float length;
    if (first) {
        origin = initialPosition;
        direction = initialDirection;
        length = std::max(FirstRaylength, kShortestRay);
    } else {
        const RigidBody* rb = body();
        direction = directionOf(rb ? rb->velocity() : Vec3(0, 0, 0), object().forward());
        // The ray ends at the bullet and reaches back over the stretch just flown.
        length = std::max(runningmMagnitude, kShortestRay);
        origin = object().position() - direction * length;
    }
    traceRay(origin, direction, length);

    std::vector<RayHit> hits;
    engine().physics().raycastAll(origin, direction, length, hits, hitRayMask());

    std::vector<casthit> candidates;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const RayHit& h = hits[i];
        if (!h.collider) continue;
        const Vec3 fromStart = h.point - initialPosition;
        if (glm::length(fromStart) <= kTiny || glm::dot(glm::normalize(fromStart), initialDirection) <= kConeCosine) continue;
        if (&h.collider->object() == &object()) continue;
        candidates.push_back({static_cast<int>(i), glm::distance(initialPosition, h.point), h.collider->object().name()});
    }
    std::sort(candidates.begin(), candidates.end(), [](const casthit& a, const casthit& b) { return a.distance < b.distance; });
    // Nearest first through the target filter, up to the first cover: what lies behind it is
    // neither hit nor filtered (a protected deer behind a rock does not die of the shot).
    std::size_t kept = 0;
    for (const casthit& c : candidates) {
        Collider& met = *hits[static_cast<std::size_t>(c.index)].collider;
        if (!tagCheck(met)) continue;
        const bool cover = isCover(met);
        if (hitedCheck(met)) candidates[kept++] = c;
        if (cover) break;
    }
    candidates.resize(kept);

    int handled = 0;
    for (const casthit& c : candidates) {
        if (hitcount >= HitCountMax) break;
        hitOne(hits[static_cast<std::size_t>(c.index)], direction, first);
        ++handled;
    }
    if (handled > 0 && destroyed) {
        if (ActionPreset* p = actionPreset.get()) p->BulletDestroyed();
        engine().destroy(&object(), DestroyDuration);
    }
    return handled > 0;
}

void Brenn_Bullet::hitOne(const RayHit& hit, const Vec3& direction, bool first) {
    (first ? firsthited : hited) = true;
    targetLocked.reset();
    Collider& collider = *hit.collider;
    SceneObject& target = collider.object();
    if (RigidBody* pushed = collider.attachedRigidBody()) pushed->addForce(direction * static_cast<float>(HitForce));

    const Quat along = target.rotation();
    SceneObject* atPoint = nullptr;
    SceneObject* carried = nullptr;
    float atPointLife = kPlainHitEffectLife, carriedLife = 0.f;
    Brenn_BulletHiter* receiver = target.get<Brenn_BulletHiter>();
    if (!receiver) {
        if (ParticleHit) atPoint = engine().instantiate(ParticleHit, hit.point, along);
        // Ground, trees and rocks are heard by what they are made of.
        SurfaceSound::playImpact(engine(), target, hit.point);
    } else {
        if (receiver->ParticleHit) atPoint = engine().instantiate(receiver->ParticleHit, hit.point, along);
        if (receiver->ParticleFlow) {
            carried = engine().instantiate(receiver->ParticleFlow, object().position(), along);
            if (carried) carried->setParent(&object(), true);
        }
        if (ActionPreset* p = actionPreset.get(); p && !firsthited) p->TargetHit(*this, *receiver, hit.point);
        atPointLife = receiver->ParticleLifeTime;
        carriedLife = receiver->ParticleParticleFlowLifeTime;
        receiver->OnHit(hit, *this);
    }

    target.sendMessageUpwards(DamageMethodName, Value(static_cast<float>(Damage)), false);
    object().sendMessageUpwards(DoHitMethodName, Value(), false);

    if (atPoint) {
        atPoint->setRotation(lookRotation(directionOf(hit.normal, -direction)));
        if (ParticleSticky) atPoint->setParent(&target, true);
        engine().destroy(atPoint, atPointLife);
    }
    if (carried) engine().destroy(carried, carriedLife);

    ++hitcount;
    if (DestroyWhenHit || hitcount >= HitCountMax || tagDestroyerCheck(target.tag()) || isCover(collider)) destroyed = true;
}

// ---- what the bullet may hit ---------------------------------------------------------------

bool Brenn_Bullet::ignored(const std::string& tag) const {
    return std::find(IgnoreTag.begin(), IgnoreTag.end(), tag) != IgnoreTag.end();
}

bool Brenn_Bullet::tagCheck(Collider& Tag) {
    SceneObject& o = Tag.object();
    const std::string& tag = o.tag();
    if (ignored(tag)) return false;
    if (tag == "stg") {
        if (auto* animal = o.getInParents<AnimalMovement>()) animal->Attack = true;
        return false;
    }
    if (tag == "preyBody") return false;
    if (tag == "prey") {
        if (once) return true;
        if (auto* clips = o.getInParents<ClipAnimation>()) clips->play("death");
        invoke("InvokedGameOver", kPreyGameOverDelay);
        gameOverDue_ = engine().time().time + kPreyGameOverDelay;
        once = true;
        return false;
    }
    return true;
}

bool Brenn_Bullet::tagDestroyerCheck(const std::string& tag) const {
    return std::find(DestroyerTag.begin(), DestroyerTag.end(), tag) != DestroyerTag.end();
}

float Brenn_Bullet::coverAlong(const std::vector<RayHit>& hits) const {
    float nearest = std::numeric_limits<float>::infinity();
    for (const RayHit& h : hits) {
        if (!h.collider || !isCover(*h.collider) || &h.collider->object() == &object()) continue;
        // What the target filter lets a bullet through is no cover either.
        const std::string& tag = h.collider->object().tag();
        if (ignored(tag) || tag == "stg" || tag == "preyBody" || tag == "prey") continue;
        nearest = std::min(nearest, h.distance);
    }
    return nearest;
}

bool Brenn_Bullet::hitedCheck(Collider& ob) {
    for (const auto& seen : hittedList)
        if (seen.get() == &ob) return false;
    hittedList.emplace_back(&ob);
    return true;
}

void Brenn_Bullet::InvokedGameOver() {
    if (GameManagerScript* gm = GameManagerScript::Instance.get()) gm->fail(FailReason::ProtectedDeerShot);
}

// ---- looking ahead -------------------------------------------------------------------------

void Brenn_Bullet::detectAhead(float length, bool running) {
    std::vector<RayHit> hits;
    engine().physics().raycastAll(object().position(), object().forward(), length, hits);
    const float reach = coverAlong(hits);  // nothing behind cover is seen ahead
    for (const RayHit& h : hits) {
        if (h.distance > reach) continue;
        if (!h.collider || !tagCheck(*h.collider) || &h.collider->object() == &object()) continue;
        auto* receiver = h.collider->object().get<Brenn_BulletHiter>();
        if (!receiver) continue;
        ActionPreset* p = actionPreset.get();
        if (!p || firsthited) continue;
        if (!running) {
            p->FirstDetection(*this, *receiver, h.point);
        } else if (!targetdetected) {
            p->TargetDetected(*this, *receiver, h.point);
            targetdetected = true;
            targetLocked.reset();
        }
    }
}

void Brenn_Bullet::RunningDetectTarget() { detectAhead(RunningRaylength, true); }
void Brenn_Bullet::FirstDetectTarget() { detectAhead(DetectorLength, false); }

void Brenn_Bullet::PredictionTrajectory() {
    const RigidBody* rb = body();
    const Vec3 g = rb && rb->useGravity ? engine().physics().gravity() : Vec3(0, 0, 0);
    const int n = static_cast<int>(DetectorLength);
    if (n < 1) return;
    const float speed = glm::length(initialVelocity);
    if (speed <= kTiny) return;
    const float dt = 1.f / speed;  // the time to fly one world unit at the starting speed
    // The path is followed a unit at a time, but looked along in straight stretches of up to
    // kPredictionStretch units: a long ray costs hardly more than a short one, and a stretch
    // is kept short enough that the curve never strays a centimetre from it.
    const float bend = glm::length(g) + glm::length(WindSpeed);
    const float stretchTime = bend > kTiny ? std::sqrt(8.f * kPredictionSag / bend) : 1e9f;
    const int perRay = std::clamp(static_cast<int>(stretchTime * speed), 1, kPredictionStretch);
    Vec3 p = initialPosition;
    Vec3 v = initialVelocity;
    Vec3 from = p;
    for (int step = 1; step <= n; ++step) {
        p = p + v * dt + 0.5f * g * dt * dt;
        v = v + g * dt + WindSpeed * dt;
        if (step % perRay != 0 && step != n) continue;
        if (RayPrediction(from, p)) return;
        from = p;
    }
}

bool Brenn_Bullet::RayPrediction(const Vec3& lastpos, const Vec3& currentpos) {
    const Vec3 d = currentpos - lastpos;
    const float length = glm::length(d);
    if (length <= kTiny) return false;
    std::vector<RayHit>& hits = predictionHits_;
    engine().physics().raycastAll(lastpos, d, length, hits);
    // Along the stretch in order, so the first receiver on the path is the one locked onto.
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    const float reach = coverAlong(hits);  // the flight ends at cover, and so does the march
    for (const RayHit& h : hits) {
        if (!h.collider || h.distance > reach) continue;
        SceneObject& o = h.collider->object();
        auto* receiver = o.get<Brenn_BulletHiter>();
        // The prediction has no say over what may be hit, but a bullet never steers for,
        // or tells the camera about, what it will never hit.
        if (!receiver || ignored(o.tag())) continue;
        targetLocked = Ref<SceneObject>(&o);
        targetLockedOffset = h.point - o.position();
        if (actionPreset && !firsthited) {
            if (o.tag() == "head") {
                actionPreset = camFollowPreset;
                if (ActionPreset* p = actionPreset.get()) p->Shot(object());
            }
            if (ActionPreset* p = actionPreset.get()) p->FirstDetection(*this, *receiver, h.point);
            return true;
        }
    }
    return std::isfinite(reach);
}

TG_COMPONENT(Brenn_Bullet) {
    TG_FIELD(c, ParticleHit);
    TG_FIELD(c, camFollowPreset);
    TG_FIELD(c, ParticleSticky);
    TG_FIELD(c, Homing);
    TG_FIELD(c, Damage);
    TG_FIELD(c, DamageMethodName);
    TG_FIELD(c, DoHitMethodName);
    TG_FIELD(c, MuzzleVelocity);
    TG_FIELD(c, LifeTime);
    TG_FIELD(c, DestroyDuration);
    TG_FIELD(c, HitForce);
    TG_FIELD(c, HitCountMax);
    TG_FIELD(c, DestroyWhenHit);
    TG_FIELD(c, RunningRaylength);
    TG_FIELD(c, FirstRaylength);
    TG_FIELD(c, DetectorLength);
    TG_FIELD(c, IgnoreTag);
    TG_FIELD(c, DestroyerTag);
    TG_FIELD(c, WindSpeed);
    TG_FIELD(c, lineRenderer);
    TG_FIELD(c, HitDistance);
    TG_FIELD(c, pointShoot);
    TG_OP(c, RunningDetectTarget);
    TG_OP(c, FirstDetectTarget);
    TG_OP(c, InvokedGameOver);
}

} // namespace tg
