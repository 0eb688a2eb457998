#include "animals/Locomotion.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"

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

} // namespace tg::locomotion
