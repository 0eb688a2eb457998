/*
 * Sizes a capsule from radius, height and long axis at the object's scale, for world bounds and
 * for a Bullet shape. Both go through scaledSize and axis(), so they agree on any repaired value.
 * The two free functions take finished sizes, and the character mover builds its upright capsule
 * with them too.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/ContractCheck.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace tg {

TG_COMPONENT(CapsuleCollider) {
    TG_FIELD(c, isTrigger);
    TG_FIELD(c, center);
    TG_FIELD(c, radius);
    TG_FIELD(c, height);
    TG_FIELD(c, direction);
}

int CapsuleCollider::axis() const {
    if (direction < 0 || direction > 2) {
        complainOnce(1, "direction must be 0, 1 or 2; the y axis is used");
        return 1;
    }
    return direction;
}

void CapsuleCollider::checkContract(ContractCheck& check) const {
    if (direction < 0 || direction > 2) check.problem("CapsuleCollider.direction " + std::to_string(direction) + " is no axis (0, 1 or 2)");
    // Same fallback as axis(), but without its complaint.
    const int a = direction < 0 || direction > 2 ? 1 : direction;
    const Vec3 s = glm::abs(object().lossyScale());
    const float r = radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    // The negated test also catches a NaN radius, which a plain r <= 0 would let by.
    if (!(r > 0.f) || !saneNumber(r) || !saneNumber(height * s[a]))
        check.problem("CapsuleCollider.radius " + printFloat(radius) + " at the object's scale has no size: nothing can meet it");
    if (!saneVector(center)) check.problem("CapsuleCollider.center " + printVec3(center) + " is not a place");
}

void CapsuleCollider::scaledSize(const Vec3& scale, float& outRadius, float& outHeight) const {
    const int a = axis();
    const Vec3 s = glm::abs(scale);
    // The larger of the two cross scales wins, as a capsule stays round: upright at scale (1, 2,
    // 3), radius 0.5 becomes 1.5.
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    outRadius = radius * across;
    outHeight = height * s[a];
    if (!std::isfinite(outRadius) || !std::isfinite(outHeight) || radius <= 0.f) {
        complainOnce(0, "radius must be positive and finite; a millimetre is used instead");
        outRadius = 0.001f;
        if (!std::isfinite(outHeight)) outHeight = 0.f;
    }
    outRadius = std::max(outRadius, 0.001f);
    // Too short a capsule shrinks to a sphere: radius 0.5 with height 0.6 gets height 1.
    outHeight = std::max(outHeight, 2.f * outRadius);
}

Bounds CapsuleCollider::bounds() const {
    const SceneObject& o = object();
    const Vec3 s = o.lossyScale();
    const Quat q = o.rotation();
    float r = 0.f, h = 0.f;
    scaledSize(s, r, h);
    Vec3 axisDir(0.f);
    axisDir[axis()] = 1.f;
    return capsuleBounds(o.position() + q * (center * s), q * axisDir, r, h);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    float r = 0.f, h = 0.f;
    scaledSize(scale, r, h);
    return makeCapsuleShape(axis(), r, h);
}

std::unique_ptr<btCollisionShape> makeCapsuleShape(int axis, float radius, float height) {
    // Bullet's height leaves out the caps, so radius 0.5 and height 2 pass 1.
    const float cylinder = std::max(0.f, height - 2.f * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

Bounds capsuleBounds(const Vec3& center, const Vec3& axisDir, float radius, float height) {
    // Expects a unit axisDir. Upright with radius 0.5 and height 2, the half segment is 0.5 and
    // the box reaches (0.5, 1, 0.5) from the centre.
    const float halfSegment = std::max(0.f, height * 0.5f - radius);
    const Vec3 e = glm::abs(axisDir) * halfSegment + Vec3(radius);
    return Bounds{center - e, center + e};
}

} // namespace tg
