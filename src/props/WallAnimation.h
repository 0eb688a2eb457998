#pragma once
// A gate wall that moves while the player stands near it: the player entering the trigger
// zone runs the wall's animator for 4.4 seconds of game time; the player leaving puts the
// wall back where it stood at the start.
//
// Scene contract: the component's object carries a trigger collider; `wall` is a separate
// object with an Animator whose animation moves the wall while the animator is enabled
// (from the start of the animation each time it is enabled again). The player is tagged
// "Player"; colliders with any other tag are ignored.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace tg {

class Animator;

class WallAnimation : public Component {
public:
    Ref<SceneObject> wall;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void checkContract(ContractCheck& check) const override;

    /// Holds the wall after `time` seconds of game time. Every entry starts one of its own.
    Routine Wait(float time);

    static constexpr float kMoveSeconds = 4.4f;

private:
    Vec3 startingPosition{0, 0, 0};
    Ref<Animator> anim;
};

} // namespace tg
