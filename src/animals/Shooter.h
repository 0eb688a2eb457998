#pragma once
// What the two hostile shooters share: the fields a scene gives both, their footing, their
// wandering between random points, and the clips they cross-fade on `Myself`. `Enemy` adds
// the chase that fires and the line of fire; `EnemyOrg` only ever poses.

#include "animals/AnimalClips.h"
#include "platform/Component.h"
#include "platform/Registry.h"

#include <string>
#include <vector>

namespace tg {

class CharacterMover;

class Shooter : public Component, public PlaysClips {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    Ref<SceneObject> Myself;  // whose clip animation plays the clips; the shooter if unset
    float Speed = 3.f;
    std::vector<std::string> footstepSound;  // no operation reads it
    Vec3 targetPosition{0.f};
    int timethink = 0;  // frames, not seconds
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    std::string chasePose = "Run";
    std::string shootPose = "Idle";
    bool Attack = false;
    Ref<SceneObject> playerTarget;
    float chaseDistance = 0.f;
    float shootDistance = 0.f;
    float plyDist = 0.f;  // no operation reads it
    float DistanceToGround = 0.1f;

    bool GroundChecking();

    void onStart() override;

    /// Every clip this shooter may play, and the field naming it (the model of `Myself` must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;

    /// The shared fields, registered for the class `T` that derives from this one.
    template <class T>
    static void describe(ClassBuilder<T>& c);

protected:
    static constexpr int kWalk = 0, kStand = 1;  // wandering

    /// Counts `timethink` down; at 0, a new random point within ±`reach` of the world's origin,
    /// a new wait, and walking or (always, unless `mayWalk`) standing.
    void think(int reach, bool mayWalk);
    /// Stands on the ground and turns toward the walk target, kept level.
    void turnLevel(float dt);
    /// Walks to the target or stands, by `state`.
    void walkOrStand(float dt);
    void crossFade(const std::string& clip);

    float fallvelocity = 0.f;
    Vec3 moveDirection{0.f};
    int state = 0;
    Ref<CharacterMover> characterController;
    bool isGrounded = false;
};

template <class T>
void Shooter::describe(ClassBuilder<T>& c) {
    TG_FIELD(c, GravityMult);
    TG_FIELD(c, Slip);
    TG_FIELD(c, Myself);
    TG_FIELD(c, Speed);
    TG_FIELD(c, footstepSound);
    TG_FIELD(c, targetPosition);
    TG_FIELD(c, timethink);
    TG_FIELD(c, RunPose);
    TG_FIELD(c, IdlePose);
    TG_FIELD(c, chasePose);
    TG_FIELD(c, shootPose);
    TG_FIELD(c, Attack);
    TG_FIELD(c, playerTarget);
    TG_FIELD(c, chaseDistance);
    TG_FIELD(c, shootDistance);
    TG_FIELD(c, plyDist);
    TG_FIELD(c, DistanceToGround);
}

} // namespace tg
