#pragma once
// A capsule: bodies and legs of animals, standing figures.

#include "platform/physics/Collider.h"

namespace tg {

class CapsuleCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  // in the object's frame
    float radius = 0.5f;
    float height = 2.f;    // end to end, caps included; never less than two radii
    int direction = 1;     // the long axis in the object's frame: 0 x, 1 y, 2 z

    CapsuleCollider() { setShapeFields(center, direction); }

    Bounds bounds() const override;
    void checkContract(ContractCheck& check) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    Vec3 shapeCenter() const override { return center; }
    bool canJoinBody() const override { return true; }

    /// Radius and end-to-end height at the object's scale, made sane.
    void scaledSize(const Vec3& scale, float& outRadius, float& outHeight) const;
    /// The long axis, 1 when `direction` is out of range.
    int axis() const;
};

/// A Bullet capsule along `axis` (0, 1, 2) with total height `height`.
std::unique_ptr<btCollisionShape> makeCapsuleShape(int axis, float radius, float height);
/// The box around a capsule along world direction `axisDir`.
Bounds capsuleBounds(const Vec3& center, const Vec3& axisDir, float radius, float height);

} // namespace tg
