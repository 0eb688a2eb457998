/*
 * Turns the sphere's centre and radius into world bounds and a Bullet shape. Both go through
 * scaledRadius, so the box and the shape agree on size, while checkContract judges the raw scaled
 * value.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/ContractCheck.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace tg {

TG_COMPONENT(SphereCollider) {
    TG_FIELD(c, isTrigger);
    TG_FIELD(c, center);
    TG_FIELD(c, radius);
}

void SphereCollider::checkContract(ContractCheck& check) const {
    const Vec3 a = glm::abs(object().lossyScale());
    const float r = radius * std::max(a.x, std::max(a.y, a.z));
    // Written as a negated comparison so that a NaN radius is reported too.
    if (!(r > 0.f) || !saneNumber(r))
        check.problem("SphereCollider.radius " + printFloat(radius) + " at the object's scale has no size: nothing can meet it");
    if (!saneVector(center)) check.problem("SphereCollider.center " + printVec3(center) + " is not a place");
}

float SphereCollider::scaledRadius(const Vec3& scale) const {
    const Vec3 a = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins, sign ignored: radius 0.5 at scale (1, -3,
    // 2) gives 1.5.
    const float r = radius * std::max(a.x, std::max(a.y, a.z));
    if (!std::isfinite(r) || radius <= 0.f) {
        complainOnce(0, "radius must be positive and finite; a millimetre is used instead");
        return 0.001f;
    }
    // A valid radius on an object scaled to zero ends here, raised to a millimetre without
    // complaint.
    return std::max(r, 0.001f);
}

Bounds SphereCollider::bounds() const {
    const SceneObject& o = object();
    const Vec3 s = o.lossyScale();
    const Vec3 c = o.position() + o.rotation() * (center * s);
    const float r = scaledRadius(s);
    return Bounds{c - Vec3(r), c + Vec3(r)};
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    return std::make_unique<btSphereShape>(scaledRadius(scale));
}

} // namespace tg
