/*
 * Finds the zone's damage manager once at start, then answers each hit with damage, read-out,
 * sound and the base class's handling.
 */
#include "targets/DamageZone.h"

#include "targets/HitZone.h"

namespace tg {

void DamageZone::onStart() { damageManage = hitzone::findManager(damageManage, RootObject); }

void DamageZone::OnHit(const RayHit& hit, Brenn_Bullet& bullet) {
    // Without a manager only the damage is skipped.
    hitzone::applyHit(damageManage.get(), hit, bullet, DamageMult, Suffix);
    hitzone::showHit(object(), hit, bullet);
    AddAudio(hit.point);
    Brenn_BulletHiter::OnHit(hit, bullet);
}

} // namespace tg
