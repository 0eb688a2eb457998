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
// sound array and in whether they have a `wild` switch (the two that have one share it
// through WildAnimal).

#include "animals/MovementRules.h"
#include "animals/RouteWalker.h"

#include <optional>
#include <string>
#include <vector>

namespace tg {

class AudioSource;
class ClipAnimation;

class WaypointAnimal : public RouteWalker {
public:
    std::vector<std::string> IdlePose;
    std::vector<std::string> attackAnimations;  // 0 the opening attack, 1 and up the repeat attacks
    std::string roarPose = "roar";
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
    int preyState = 0;
    float attackTime = 0.f;
    float playerDamage = 0.f;

    void onStart() override;
    void onFrame() override;

    /// Every clip this animal may play, and the field naming it (the scene's models must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;
    const MovementRules& rules() const { return rules_; }

    /// The family's fields and operations, registered for the member class `T`; each member
    /// adds its sound array (and `wild`, and the bear its `attackCollider`).
    template <class T>
    static void describe(ClassBuilder<T>& c);

protected:
    explicit WaypointAnimal(const MovementRules& rules) : rules_(rules) {}
    /// Entry 0 the roar, entry 1 the attack sound.
    virtual const std::vector<std::string>& sounds() const = 0;
    /// Charges when alarmed; a tame animal flees along the route instead.
    virtual bool isWild() const { return true; }

private:
    using Stride = locomotion::Stride;

    bool keepsGoingWhenBumped() const override { return Attack; }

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
    void walkOn();

    void crossFade(const std::string& clip, float seconds);
    void playAlone(const std::string& clip);
    void setClipSpeed(const std::string& clip, float speed);
    void playSound(std::size_t entry);
    void damagePlayer();
    void reportPreyDeath();
    bool timeStands() const;

    const MovementRules& rules_;
    float timer = 0.f;  // seconds to the next repeat attack or prey attack
    Ref<ClipAnimation> anim;
    int tempAttack = 0;
    bool roarOnce = false;  // roared since last in reach
    Ref<AudioSource> audioSource;
    Ref<ClipAnimation> animationComponent;
    // `once`: the opening attack is made since the last charge or approach.
};

/// The missions whose protected deer an AnimalMovement looks up.
bool isPreyMission(int mission);

template <class T>
void WaypointAnimal::describe(ClassBuilder<T>& c) {
    RouteWalker::describe(c);
    TG_FIELD(c, IdlePose);
    TG_FIELD(c, attackAnimations);
    TG_FIELD(c, roarPose);
    TG_FIELD(c, preyAttackAnim);
    TG_FIELD(c, idle);
    TG_FIELD(c, prey);
    TG_FIELD(c, Attack);
    TG_FIELD(c, playerTarget);
    TG_FIELD(c, preyTarget);
    TG_FIELD(c, chaseDistance);
    TG_FIELD(c, attackDistance);
    TG_FIELD(c, preyAttackDist);
    TG_FIELD(c, lookobj);
    TG_FIELD(c, lookobjPrey);
    TG_FIELD(c, preyState);
    TG_FIELD(c, attackTime);
    TG_FIELD(c, playerDamage);
}

} // namespace tg
