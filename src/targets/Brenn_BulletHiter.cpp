/*
 * Handles the target's side of a bullet hit: onCreate settles the root object, OnHit leaves a mark
 * turned by the bullet's direction, and AddAudio builds a sound object. Mark and sound object are
 * both given a timed destruction when made.
 */
#include "targets/Brenn_BulletHiter.h"

#include "platform/Engine.h"
#include "targets/Brenn_Bullet.h"
#include "targets/Brenn_SoundOnHit.h"

namespace tg {

namespace {
constexpr float kSoundLife = 3.f;
} // namespace

void Brenn_BulletHiter::onCreate() {
    // An assigned root is kept; an object without a parent becomes its own root.
    if (RootObject) return;
    SceneObject* top = &object();
    while (top->parent()) top = top->parent();
    RootObject = Ref<SceneObject>(top);
}

// Without a DecayFX nothing happens. A level bullet forward of (0, 0, 1) turns the mark towards
// (0, -0.2, 1), about 11 degrees down.
void Brenn_BulletHiter::OnHit(const RayHit& hit, Brenn_Bullet& bullet) {
    if (!DecayFX) return;
    SceneObject* mark = engine().instantiate(DecayFX, hit.point, Quat(1, 0, 0, 0));
    if (!mark) return;
    // Tipped a little downward, so the mark reads as pressed into what was hit.
    mark->setRotation(lookRotation(bullet.object().forward() - Vec3(0, 1, 0) * 0.2f));
    engine().destroy(mark, DecayDuration);
}

void Brenn_BulletHiter::AddAudio(const Vec3& point) {
    SceneObject* holder = engine().createObject("SoundHit");
    holder->setPosition(point);
    auto* sound = holder->add<Brenn_SoundOnHit>();
    sound->Sounds = Sounds;
    engine().destroy(holder, kSoundLife);
}

TG_COMPONENT(Brenn_BulletHiter) {
    TG_FIELD(c, ParticleHit);
    TG_FIELD(c, ParticleFlow);
    TG_FIELD(c, ParticleLifeTime);
    TG_FIELD(c, ParticleParticleFlowLifeTime);
    TG_FIELD(c, RootObject);
    TG_FIELD(c, DecayFX);
    TG_FIELD(c, DecayDuration);
    TG_FIELD(c, Sounds);
}

} // namespace tg
