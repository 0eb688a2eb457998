#pragma once
// An armed hostile shooter. It wanders; a shooter allowed to move and shoot chases the player
// who comes within `chaseDistance` and fires from within `shootDistance`; one that is not
// stands and fires whenever the player is in its line of fire. A shot is a ray from the muzzle:
// one that meets the player hurts. Once alarmed, a shooter stays in its mode for good.

#include "animals/Shooter.h"

namespace tg {

class Model;
class RigidBody;

class Enemy : public Shooter {
public:
    Ref<SceneObject> sTargetPosition;  // a fixed walk target, optional
    std::string aimPose = "aimPose";
    bool MoveAndShoot = false;
    bool ShootOnSight = false;
    float shootOnSightDist = 0.f;
    float bulletRange = 0.f;
    float shootTime = 0.f;
    float playerDamage = 0.f;
    Ref<SceneObject> lookobj;    // the player's child 0
    Ref<RigidBody> enemyBullet;  // no operation reads it
    Ref<SceneObject> muzzlePoint;
    Ref<Model> muzzleFlash;

    void onStart() override;
    void onFrame() override;

    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;

private:
    float chase(float playerDistance);
    void lineOfFire();
    float wander();
    void fire(bool& aimed);
    void shot();
    bool lineOfFireMeetsPlayer() const;
    void setFlash(bool on);

    float timer = 0.f;   // seconds of firing to the next shot
    bool once = false;   // aimed since last running at the player
    bool once1 = false;  // aimed in line-of-fire mode
};

} // namespace tg
