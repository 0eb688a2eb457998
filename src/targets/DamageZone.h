#pragma once
// What every hit zone of an animal does with a bullet: damage on the animal's damage manager
// with the zone's multiplier and dead-body index, the read-out of where the shot struck, the
// zone's sound and the mark. Hit_Body_Beer is the ordinary zone, Hit_Body_Deer the protected
// deer's; each registers under its own name with Brenn_BulletHiter as its base.

#include "targets/Brenn_BulletHiter.h"
#include "targets/DamageManager.h"

namespace tg {

class DamageZone : public Brenn_BulletHiter {
public:
    int Suffix = 0;
    float DamageMult = 1.f;
    Ref<DamageManager> damageManage;  // the one on RootObject when not assigned

    void onStart() override;
    void OnHit(const RayHit& hit, Brenn_Bullet& bullet) override;

    /// The zone's fields, registered for the zone class `T`.
    template <class T>
    static void describe(ClassBuilder<T>& c) {
        c.base("Brenn_BulletHiter");
        TG_FIELD(c, Suffix);
        TG_FIELD(c, DamageMult);
        TG_FIELD(c, damageManage);
    }

protected:
    DamageZone() = default;
};

} // namespace tg
