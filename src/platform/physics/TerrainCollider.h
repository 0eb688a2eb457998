#pragma once
// The ground as the physics world sees it: the grid of the Terrain on the same object,
// as triangles, with the long-ray accelerator built so shots across the level stay cheap.

#include "platform/physics/Collider.h"
#include "platform/physics/Heightfield.h"

namespace tg {

class Terrain;

class TerrainCollider : public Collider {
public:
    Bounds bounds() const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    void shapePose(const Vec3& position, const Quat& rotation, const Vec3& scale, Vec3& outPosition,
                   Quat& outRotation) const override;
    std::uint64_t shapeKey() const override;

    /// The grid as the physics world has it (empty before the first shape is made).
    const detail::HeightGrid& grid() const { return grid_; }

private:
    const Terrain* terrain() const;
    // Bullet reads the heights in place, so the collider keeps its own copy for its shape's life.
    mutable detail::HeightGrid grid_;
};

} // namespace tg
