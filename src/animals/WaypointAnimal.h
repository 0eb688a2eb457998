#pragma once
// The waypoint movement family: an animal that walks the scene's route on its character
// mover, stands, stalks the protected deer, or, once the player has come near, roars and
// charges (or flees when tame). Each frame the mode is chosen anew from the flags, in the
// priority alarmed, standing, prey, wander; the alarm is never lifted. Facing the player's
// eyes or the deer's head turns the animal's heading only: its body stays level on the
// ground (the model's head may look up).
//
// The members of the family (AnimalMovement, AnimalMovementFree, LoinMovement, BearMovement,
// WolfMovement) differ only where their row of MovementRules says, in the name of their
// sound array and in whether they have a `wild` switch.

#include "animals/AnimalClips.h"
#include "animals/Locomotion.h"
#include "animals/MovementRules.h"
#include "animals/WaypointGroup.h"
#include "platform/Component.h"
#include "platform/Registry.h"

#include <optional>
#include <string>
#include <vector>

namespace tg {

class AudioSource;
class CharacterMover;
class ClipAnimation;

class WaypointAnimal : public Component, public PlaysClips {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    float moveSpeed = 0.f;
    float runSpeed = 0.f;
    Ref<WaypointGroup> waypointGroup;
    Ref<SceneObject> currWayPoint;
    float minDist = 0.f;
    std::string RunPose = "Run";
    std::vector<std::string> IdlePose;
    std::vector<std::string> attackAnimations;  // 0 the opening attack, 1 and up the repeat attacks
    std::string roarPose = "roar";
    std::string die = "Run";  // never played by the movement
    std::string walkPose = "aimPose";
    std::string preyAttackAnim;
    bool idle = false;
    bool prey = false;
    bool Attack = false;
    Ref<SceneObject> playerTarget;
    Ref<SceneObject> preyTarget;
    float chaseDistance = 0.f;
    float attackDistance = 0.f;
    float preyAttackDist = 0.f;
    Ref<SceneObject> lookobj;      // the player's child 0
    Ref<SceneObject> lookobjPrey;  // the prey's child 0
    int timethink = 0;             // frames, not seconds
    int state = 0;
    int preyState = 0;
    float attackTime = 0.f;
    float playerDamage = 0.f;
    float DistanceToGround = 0.1f;

    bool GroundChecking();
    /// The animal stands at waypoint n and heads first for the one after it.
    void SetCurrWayPointIndex(int n);

    void onStart() override;
    void onFrame() override;
    void onMoverBump(Collider& other) override;

    /// Every clip this animal may play, and the field naming it (the scene's models must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;
    const MovementRules& rules() const { return rules_; }

protected:
    explicit WaypointAnimal(const MovementRules& rules) : rules_(rules) {}
    /// Entry 0 the roar, entry 1 the attack sound.
    virtual const std::vector<std::string>& sounds() const = 0;
    /// Charges when alarmed; a tame animal flees along the route instead.
    virtual bool isWild() const { return true; }

private:
    using Stride = locomotion::Stride;

    std::optional<Stride> alarmed(float playerDistance);
    Stride standing();
    std::optional<Stride> stalkPrey();
    std::optional<Stride> wander();

    void chooseAlarmState(float playerDistance);
    void charge();
    void attackPlayer();
    void openingAttack();
    void repeatAttack();
    std::optional<Stride> flee();
    void attackPrey();
    void think();
    void walkOn();
    bool nearCurrWayPoint() const;
    void advanceRoute();
    /// Steers (and with `turn`, turns) for `target`, or round whatever stands in the way to it.
    void headFor(const Vec3& target, bool turn);

    void crossFade(const std::string& clip, float seconds);
    void playAlone(const std::string& clip);
    void setClipSpeed(const std::string& clip, float speed);
    void playSound(std::size_t entry);
    void damagePlayer();
    void reportPreyDeath();
    float frameTime() const;
    bool timeStands() const;

    const MovementRules& rules_;
    float timer = 0.f;  // seconds to the next repeat attack or prey attack
    Vec3 moveDirection{0.f};
    Ref<ClipAnimation> anim;
    float fallvelocity = 0.f;
    Ref<CharacterMover> characterController;
    int tempAttack = 0;
    bool roarOnce = false;  // roared since last in reach
    Ref<AudioSource> audioSource;
    Ref<ClipAnimation> animationComponent;
    bool once = false;      // the opening attack is made since the last charge or approach
    int currWayPointIndex = 0;
    bool isGrounded = false;
    locomotion::Detour detour_;  // going round what stands in the way
};

/// The missions whose protected deer an AnimalMovement looks up.
bool isPreyMission(int mission);

// Field registration in declaration order; each class adds its sound array (and `wild`,
// and the bear its `attackCollider`) between these pieces.
template <class T>
void describeMotionFields(ClassBuilder<T>& c) {
    c.field("GravityMult", &WaypointAnimal::GravityMult);
    c.field("Slip", &WaypointAnimal::Slip);
    c.field("moveSpeed", &WaypointAnimal::moveSpeed);
    c.field("runSpeed", &WaypointAnimal::runSpeed);
    c.field("waypointGroup", &WaypointAnimal::waypointGroup);
    c.field("currWayPoint", &WaypointAnimal::currWayPoint);
}

template <class T>
void describeClipAndModeFields(ClassBuilder<T>& c) {
    c.field("minDist", &WaypointAnimal::minDist);
    c.field("RunPose", &WaypointAnimal::RunPose);
    c.field("IdlePose", &WaypointAnimal::IdlePose);
    c.field("attackAnimations", &WaypointAnimal::attackAnimations);
    c.field("roarPose", &WaypointAnimal::roarPose);
    c.field("die", &WaypointAnimal::die);
    c.field("walkPose", &WaypointAnimal::walkPose);
    c.field("preyAttackAnim", &WaypointAnimal::preyAttackAnim);
    c.field("idle", &WaypointAnimal::idle);
    c.field("prey", &WaypointAnimal::prey);
    c.field("Attack", &WaypointAnimal::Attack);
}

template <class T>
void describeTargetFields(ClassBuilder<T>& c) {
    c.field("playerTarget", &WaypointAnimal::playerTarget);
    c.field("preyTarget", &WaypointAnimal::preyTarget);
}

template <class T>
void describeTuningFields(ClassBuilder<T>& c) {
    c.field("chaseDistance", &WaypointAnimal::chaseDistance);
    c.field("attackDistance", &WaypointAnimal::attackDistance);
    c.field("preyAttackDist", &WaypointAnimal::preyAttackDist);
    c.field("lookobj", &WaypointAnimal::lookobj);
    c.field("lookobjPrey", &WaypointAnimal::lookobjPrey);
    c.field("timethink", &WaypointAnimal::timethink);
    c.field("state", &WaypointAnimal::state);
    c.field("preyState", &WaypointAnimal::preyState);
    c.field("attackTime", &WaypointAnimal::attackTime);
    c.field("playerDamage", &WaypointAnimal::playerDamage);
    c.field("DistanceToGround", &WaypointAnimal::DistanceToGround);
    c.op("SetCurrWayPointIndex", &WaypointAnimal::SetCurrWayPointIndex);
}

} // namespace tg
