#include "animals/Locomotion.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <vector>

namespace tg::locomotion {

namespace {
constexpr float kTurnRate = 5.f;
constexpr float kProbeMargin = 0.1f;

Vec3 unitToward(const SceneObject& self, const Vec3& target) {
    const Vec3 d = target - self.position();
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec3(0.f);
}

// Normalised linear blend, along the shorter way round.
Quat nlerp(const Quat& a, Quat b, float t) {
    if (glm::dot(a, b) < 0.f) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

bool partOf(const SceneObject* o, const SceneObject& self) { return o == &self || (o && o->isDescendantOf(&self)); }
} // namespace

void steerToward(Vec3& moveDirection, const SceneObject& self, const Vec3& target, float slip, float dt) {
    const Vec3 u = unitToward(self, target);
    moveDirection += (u - moveDirection) * clamp01(slip * dt);
}

void turnToward(SceneObject& self, const Vec3& target, float dt) {
    const Vec3 u = unitToward(self, target);
    if (u == Vec3(0.f)) return;
    self.setRotation(nlerp(self.rotation(), lookRotation(u), clamp01(kTurnRate * dt)));
}

void face(SceneObject& self, const Vec3& target) { self.lookAt(target); }

void faceLevel(SceneObject& self, const Vec3& target) {
    const Vec3 at = self.position();
    const Vec3 ahead(target.x - at.x, 0.f, target.z - at.z);
    if (glm::length(ahead) > 1e-6f) self.setRotation(lookRotation(glm::normalize(ahead)));
}

void moveAndFall(CharacterMover& mover, Vec3& moveDirection, float& fallvelocity, float speed, bool isGrounded,
                 float gravityMult, float dt) {
    moveDirection.y = fallvelocity;
    mover.move(moveDirection * speed * dt);
    if (!isGrounded) fallvelocity += gravityMult * kFallAcceleration * dt;
}

bool groundChecking(const SceneObject& self, const CharacterMover* mover, float distanceToGround) {
    const Collider* body = self.get<Collider>();
    if (!body) return false;
    if (mover && mover->isGrounded()) return true;
    Engine* engine = self.engine();
    if (!engine) return false;
    // The probe starts inside the body; its own shapes (capsule, hit zones) are not ground.
    // Every animal probes every frame: one list, kept with its room, serves them all.
    static std::vector<RayHit> hits;
    engine->physics().raycastAll(body->bounds().center(), Vec3(0, -1, 0), distanceToGround + kProbeMargin, hits);
    for (const RayHit& h : hits)
        if (!partOf(h.object, self)) return true;
    return false;
}

// ---- going round what is in the way --------------------------------------------------------

namespace {
constexpr float kDetourSeconds = 2.5f;   // going round before trying straight again
constexpr float kBlockedSeconds = 0.3f;  // hardly moving for this long is being blocked
constexpr float kBlockedShare = 0.3f;    // "hardly": less of the asked-for motion than this
constexpr float kProgress = 0.5f;        // getting this much nearer counts as getting on
constexpr float kClearance = 0.3f;       // room kept between the way and the blocker
constexpr float kBack = 0.2f;            // how much a way round also leads back from the blocker
constexpr float kBumpCost = 1.f;         // seconds of being stuck a bump into the blocker counts for
constexpr float kAhead = 0.3f;           // cosine: a blocker this close to the way to go is in it

Vec3 flatOf(const Vec3& v) { return Vec3(v.x, 0.f, v.z); }
Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : fallback;
}
float moverRadius(const CharacterMover& m) {
    float r = 0.f, h = 0.f;
    m.safeSize(r, h);
    return r;
}
} // namespace

void Detour::retarget() {
    hasTarget_ = false;
    stuckSeconds_ = blockedSeconds_ = detourLeft_ = 0.f;
    side_ = 0.f;
    hasBlocker_ = bumpedNow_ = false;
}

void Detour::bumped(const SceneObject& self, const Collider& other) {
    // The ground is no blocker, nor anything low enough to step onto.
    if (dynamic_cast<const TerrainCollider*>(&other)) return;
    const Bounds b = other.bounds();
    if (b.max.y <= self.position().y + 0.45f) return;
    const Vec3 middle = flatOf(b.center());
    // Still the same thing: keep the side already chosen.
    if (!hasBlocker_ || glm::distance(middle, blocker_) > 0.5f) side_ = 0.f;
    blocker_ = middle;
    blockerRadius_ = 0.5f * std::max(b.size().x, b.size().z);
    hasBlocker_ = bumpedNow_ = true;
}

bool Detour::clear(const Vec3& at, const Vec3& target, float radius) const {
    // Whether the straight way from `at` to `target` passes the blocker with room to spare.
    const Vec3 a = flatOf(at), t = flatOf(target);
    const Vec3 way = t - a;
    const float len2 = glm::dot(way, way);
    const float k = len2 > 1e-6f ? std::clamp(glm::dot(blocker_ - a, way) / len2, 0.f, 1.f) : 0.f;
    return glm::distance(a + way * k, blocker_) > blockerRadius_ + radius + kClearance;
}

void Detour::start(const Vec3& at, const Vec3& target) {
    // Sideways to the way to go, to the side the blocker's middle is not on.
    const Vec3 toTarget = unitOr(flatOf(target - at), Vec3(0, 0, 1));
    const Vec3 across(toTarget.z, 0.f, -toTarget.x);
    if (side_ == 0.f) side_ = glm::dot(across, blocker_ - flatOf(at)) > 0.f ? -1.f : 1.f;
    detourLeft_ = kDetourSeconds;
}

Vec3 Detour::aim(const SceneObject& self, const CharacterMover& mover, const Vec3& target) {
    const Vec3 at = self.position();
    if (!hasTarget_ || glm::distance(flatOf(target), flatOf(target_)) > kProgress) {
        // Somewhere else to go (the next waypoint, a player who moved): its own progress.
        hasTarget_ = true;
        best_ = glm::distance(flatOf(at), flatOf(target));
        stuckSeconds_ = 0.f;
    }
    target_ = target;
    const float radius = moverRadius(mover);
    const Vec3 toTarget = unitOr(flatOf(target - at), Vec3(0, 0, 1));
    if (bumpedNow_ && hasBlocker_) {
        const bool ahead = glm::dot(unitOr(blocker_ - flatOf(at), Vec3(0.f)), toTarget) > kAhead;
        if (ahead && !clear(at, target, radius)) {
            stuckSeconds_ += kBumpCost;  // a walker that pauses at each bump counts them instead
            if (detourLeft_ <= 0.f) start(at, target);
        }
    }
    bumpedNow_ = false;
    if (detourLeft_ <= 0.f || !hasBlocker_) return target;
    if (clear(at, target, radius)) {
        detourLeft_ = 0.f;
        return target;
    }
    // Along the blocker's near side, a little back from it so as not to scrape along it.
    const Vec3 across = Vec3(toTarget.z, 0.f, -toTarget.x) * side_;
    const Vec3 way = unitOr(across - toTarget * kBack, across);
    return Vec3(at.x + way.x * 4.f, target.y, at.z + way.z * 4.f);
}

void Detour::moved(const SceneObject& self, const CharacterMover& mover, const Vec3& meant, float dt) {
    const Vec3 wish = flatOf(meant);
    const float asked = glm::length(wish);
    if (!hasTarget_ || asked < 1e-5f || !(dt > 0.f)) return;  // standing, pausing or time stands
    const float got = glm::dot(flatOf(mover.velocity()) * dt, wish / asked);
    blockedSeconds_ = got < kBlockedShare * asked ? blockedSeconds_ + dt : 0.f;
    if (blockedSeconds_ >= kBlockedSeconds) {
        blockedSeconds_ = 0.f;
        const Vec3 at = self.position();
        if (detourLeft_ > 0.f) {
            side_ = -side_;  // that way round is blocked too: the other way
            detourLeft_ = kDetourSeconds;
        } else {
            // Held back by something it never touched with a bump of its own (a slope, say):
            // treat what is just ahead as the blocker.
            if (!hasBlocker_) {
                blocker_ = flatOf(at) + unitOr(flatOf(target_ - at), wish / asked) * (moverRadius(mover) + 0.5f);
                blockerRadius_ = 0.5f;
                hasBlocker_ = true;
            }
            start(at, target_);
        }
    }
    if (detourLeft_ > 0.f) detourLeft_ -= dt;
    const float d = glm::distance(flatOf(self.position()), flatOf(target_));
    if (d < best_ - kProgress) {
        best_ = d;
        stuckSeconds_ = 0.f;
    } else {
        stuckSeconds_ += dt;
    }
}

} // namespace tg::locomotion
