#pragma once
// What the hit zones (DamageZone and its two classes) do with a hit and ask of their scene: the
// damage of the zone, the read-out of where the shot struck, the collider and damage manager.

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/kit/ScoreDisplay.h"
#include "platform/physics/Collider.h"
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

/// What every hit zone needs: a collider on its object for bullets to hit, and a damage
/// manager it reaches (the assigned one, or the one on its root: RootObject, else the topmost
/// object of its tree). Returns that manager; nullptr when there is none (told).
inline const DamageManager* checkZone(ContractCheck& check, const Ref<DamageManager>& assigned, const Ref<SceneObject>& root) {
    const SceneObject& zone = check.subject().object();
    const std::string cls(check.subject().className());
    if (!zone.get<Collider>()) check.problem(cls + " needs a collider on its object for bullets to hit");
    const SceneObject* top = root.get();
    if (!top) {
        top = &zone;
        while (top->parent()) top = top->parent();
    }
    const DamageManager* manager = assigned ? assigned.get() : top->get<DamageManager>();
    if (!manager) check.problem(cls + " reaches no DamageManager (set damageManage), so its hits do no damage");
    return manager;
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

/// The words a zone is read out by: its object's name says which part of the animal it covers.
inline const char* zoneWords(const std::string& name) {
    if (name.find("Head") != std::string::npos) return "HEAD";
    if (name.find("Heart") != std::string::npos) return "HEART";
    if (name.find("Neck") != std::string::npos) return "NECK";
    return "BODY";
}

/// Tells the score display where the shot struck and from how far.
inline void showHit(const SceneObject& zone, const RayHit& hit, const Brenn_Bullet& bullet) {
    Engine* engine = zone.engine();
    if (ScoreDisplay* display = engine ? engine->findComponent<ScoreDisplay>() : nullptr)
        display->ShowHit(zoneWords(zone.name()), glm::distance(bullet.pointShoot, hit.point));
}

} // namespace tg::hitzone
