#pragma once
// A box: walls, rocks, crates, trigger zones, hit zones of the animals.

#include "platform/physics/Collider.h"

namespace tg {

class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  // in the object's frame
    Vec3 size{1, 1, 1};    // full edge lengths before the object's scale

    BoxCollider() { setShapeFields(center, size); }

    Bounds bounds() const override;
    void checkContract(ContractCheck& check) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    Vec3 shapeCenter() const override { return center; }
    bool canJoinBody() const override { return true; }

    /// Half the edge lengths at the object's scale, never below a millimetre.
    Vec3 scaledHalfSize(const Vec3& scale) const;
};

} // namespace tg
