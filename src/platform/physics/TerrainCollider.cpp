#include "platform/physics/TerrainCollider.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Terrain.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace tg {

TG_COMPONENT(TerrainCollider) {
    TG_FIELD(c, isTrigger);
}

namespace {
// Keeps a dead-flat grid from having a box of zero height around it.
constexpr float kMinThickness = 0.01f;
}

const Terrain* TerrainCollider::terrain() const {
    const Terrain* t = object().get<Terrain>();
    if (!t) complainOnce(0, "needs a Terrain on the same object; it collides with nothing until one is added");
    return t;
}

Bounds TerrainCollider::bounds() const {
    const Vec3 o = object().position();
    const Terrain* t = terrain();
    if (!t) return Bounds{o, o};
    return Bounds{Vec3(o.x, o.y + t->minHeight(), o.z), Vec3(o.x + t->extentX(), o.y + t->maxHeight(), o.z + t->extentZ())};
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(const Vec3&) const {
    const Terrain* t = terrain();
    if (!t) return nullptr;
    const int n = t->samplesPerSide();
    const float lo = t->minHeight();
    const float hi = std::max(t->maxHeight(), lo + kMinThickness);
    grid_.heights = t->heights();
    grid_.samples = n;
    grid_.cellX = t->cellSizeX();
    grid_.cellZ = t->cellSizeZ();
    grid_.lo = lo;
    grid_.hi = hi;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, grid_.heights.data(), lo, hi, 1, false);
    shape->setLocalScaling(btVector3(grid_.cellX, 1.f, grid_.cellZ));
    // Height bounds per 4 x 4 cells: a ray longer than that skips every block it passes above
    // (a shot over the grass, a bullet's predicted path) instead of testing each cell's two
    // triangles; shorter rays (feet finding the ground) go cell by cell as before.
    shape->buildAccelerator(4);
    return shape;
}

void TerrainCollider::shapePose(const Vec3& position, const Quat&, const Vec3&, Vec3& outPosition,
                                Quat& outRotation) const {
    // Bullet centres a heightfield on the middle of its box.
    const Terrain* t = object().get<Terrain>();
    outRotation = Quat(1, 0, 0, 0);
    outPosition = position;
    if (!t) return;
    const float lo = t->minHeight();
    const float hi = std::max(t->maxHeight(), lo + kMinThickness);
    // Moves from the corner to the middle: a flat terrain 100 wide at height 5 has lo 5 and hi
    // 5.01, so the shape shifts by 50 in x and 5.005 in y.
    outPosition += Vec3(t->extentX() * 0.5f, (lo + hi) * 0.5f, t->extentZ() * 0.5f);
}

std::uint64_t TerrainCollider::shapeKey() const {
    const Terrain* t = object().get<Terrain>();
    if (!t) return 0;
    // Mixing in the address as well as the revision tells a replaced Terrain from the old one even
    // when their revisions match.
    return mixKey(mixKey(0, t), t->revision());
}

} // namespace tg
