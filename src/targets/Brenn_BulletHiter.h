#pragma once
// The hit receiver: sits on a collider that reacts to bullets. The bullet creates the
// receiver's effects and calls OnHit; the animals' hit zones derive from it and add damage.

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"

#include <string>
#include <vector>

namespace tg {

class Brenn_Bullet;

class Brenn_BulletHiter : public Component {
public:
    TemplateRef ParticleHit;   // effect at the hit point
    TemplateRef ParticleFlow;  // effect carried along by the bullet
    float ParticleLifeTime = 5.f;
    float ParticleParticleFlowLifeTime = 5.f;
    /// The object that stands for the whole target; the topmost ancestor when not assigned.
    Ref<SceneObject> RootObject;
    TemplateRef DecayFX;  // mark left at the hit point for a while
    float DecayDuration = 10.f;
    std::vector<std::string> Sounds;

    void onCreate() override;

    /// A bullet hit this collider. The base leaves the decay mark; zones add their damage.
    virtual void OnHit(const RayHit& hit, Brenn_Bullet& bullet);
    /// Plays one of `Sounds` at a world point, on an object of its own that lasts 3 seconds.
    void AddAudio(const Vec3& point);
};

} // namespace tg
