#pragma once
// A sphere: heads, small props, round trigger zones.

#include "platform/physics/Collider.h"

namespace tg {

class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  // in the object's frame
    float radius = 0.5f;   // before the object's scale (the largest of its three axes)

    SphereCollider() { setShapeFields(center, radius); }

    Bounds bounds() const override;
    void checkContract(ContractCheck& check) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    Vec3 shapeCenter() const override { return center; }
    bool canJoinBody() const override { return true; }

    /// The radius at the object's scale, never below a millimetre.
    float scaledRadius(const Vec3& scale) const;
};

} // namespace tg
