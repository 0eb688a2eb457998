#pragma once
// What both hit-zone classes do with a hit before their own part: the damage of the zone.

#include "platform/physics/PhysicsWorld.h"
#include "platform/Ref.h"
#include "targets/Brenn_Bullet.h"
#include "targets/DamageManager.h"

namespace tg::hitzone {

/// The zone's damage manager: the assigned one, else the one on the target's root object.
inline Ref<DamageManager> findManager(const Ref<DamageManager>& assigned, const Ref<SceneObject>& root) {
    if (assigned) return assigned;
    SceneObject* r = root.get();
    return Ref<DamageManager>(r ? r->get<DamageManager>() : nullptr);
}

/// Turns a bullet's hit into damage on `manager`: the bullet's damage times the zone's
/// multiplier (the fraction dropped), measured from the firing point.
inline void applyHit(DamageManager* manager, const RayHit& hit, const Brenn_Bullet& bullet, float mult, int suffix) {
    const float distance = glm::distance(bullet.pointShoot, hit.point);
    if (!manager) return;
    const int damage = static_cast<int>(mult * static_cast<float>(bullet.Damage));
    const Vec3 velosity = bullet.object().forward() * static_cast<float>(bullet.HitForce);
    manager->ApplyDamage(damage, velosity, distance, suffix);
}

} // namespace tg::hitzone
