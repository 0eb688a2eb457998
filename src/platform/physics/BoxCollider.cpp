/*
 * Turns a box, given by a centre and full edge lengths, into world bounds and a Bullet shape. Both
 * go through scaledHalfSize, so a flat or non-finite size is repaired alike for each. The Bullet
 * shape carries no centre; bounds() scales and rotates it itself.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/ContractCheck.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace tg {

TG_COMPONENT(BoxCollider) {
    TG_FIELD(c, isTrigger);
    TG_FIELD(c, center);
    TG_FIELD(c, size);
}

namespace {
constexpr float kMinExtent = 0.001f;
}

void BoxCollider::checkContract(ContractCheck& check) const {
    check.needExtent("BoxCollider.size", size);
    if (!saneVector(center)) check.problem("BoxCollider.center " + printVec3(center) + " is not a place");
}

Vec3 BoxCollider::scaledHalfSize(const Vec3& scale) const {
    Vec3 h = glm::abs(size * scale) * 0.5f;
    bool bad = false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(h[i]) || h[i] < kMinExtent * 0.5f) {
            // An edge flattened by scale alone, such as size 1 at scale 0, is raised to the
            // minimum without a complaint.
            bad = bad || !std::isfinite(h[i]) || size[i] <= 0.f;
            h[i] = kMinExtent * 0.5f;
        }
    if (bad) complainOnce(0, "size must be positive and finite; a millimetre is used instead");
    return h;
}

Bounds BoxCollider::bounds() const {
    const SceneObject& o = object();
    const Vec3 s = o.lossyScale();
    const Quat r = o.rotation();
    return orientedBoxBounds(o.position() + r * (center * s), r, scaledHalfSize(s));
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    const Vec3 h = scaledHalfSize(scale);
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // Thin boxes keep their true faces: the rounding margin stays well inside them.
    const float smallest = std::min(h.x, std::min(h.y, h.z));
    // A smallest half edge of 0.05 gives a margin of 0.01; from 0.2 upwards the 0.04 cap holds.
    shape->setMargin(std::min(0.04f, smallest * 0.2f));
    return shape;
}

} // namespace tg
