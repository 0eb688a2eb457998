#pragma once
// An armed hostile shooter. It wanders; a shooter allowed to move and shoot chases the player
// who comes within `chaseDistance` and fires from within `shootDistance`; one that is not
// stands and fires whenever the player is in its line of fire. A shot is a ray from the muzzle:
// one that meets the player hurts. Once alarmed, a shooter stays in its mode for good.

#include "animals/AnimalClips.h"
#include "platform/Component.h"

#include <string>
#include <vector>

namespace tg {

class CharacterMover;
class ClipAnimation;
class Model;
class RigidBody;

class Enemy : public Component, public PlaysClips {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    Ref<SceneObject> Myself;  // whose clip animation plays the shooter's clips; the shooter if unset
    float Speed = 3.f;
    std::vector<std::string> footstepSound;  // no operation reads it
    Ref<SceneObject> sTargetPosition;        // a fixed walk target, optional
    Vec3 targetPosition{0.f};
    int timethink = 0;  // frames, not seconds
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    std::string chasePose = "Run";
    std::string aimPose = "aimPose";
    std::string shootPose = "Idle";
    bool Attack = false;
    bool MoveAndShoot = false;
    bool ShootOnSight = false;
    Ref<SceneObject> playerTarget;
    float chaseDistance = 0.f;
    float shootDistance = 0.f;
    float shootOnSightDist = 0.f;
    float bulletRange = 0.f;
    float shootTime = 0.f;
    float playerDamage = 0.f;
    float plyDist = 0.f;  // no operation reads it
    Ref<SceneObject> lookobj;    // the player's child 0
    Ref<RigidBody> enemyBullet;  // no operation reads it
    Ref<SceneObject> muzzlePoint;
    Ref<Model> muzzleFlash;
    float DistanceToGround = 0.1f;

    bool GroundChecking();

    void onStart() override;
    void onFrame() override;

    /// Every clip this shooter may play, and the field naming it (the model of `Myself` must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;

private:
    float chase(float playerDistance);
    void lineOfFire();
    float wander();
    void think();
    void fire(bool& aimed);
    void shot();
    bool lineOfFireMeetsPlayer() const;
    void setFlash(bool on);
    void crossFade(const std::string& clip);

    float fallvelocity = 0.f;
    Vec3 moveDirection{0.f};
    int state = 0;
    float timer = 0.f;  // seconds of firing to the next shot
    Ref<CharacterMover> characterController;
    bool once = false;   // aimed since last running at the player
    bool once1 = false;  // aimed in line-of-fire mode
    bool isGrounded = false;
};

} // namespace tg
