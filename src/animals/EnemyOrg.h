#pragma once
// The harmless hostile shooter: it wanders like an armed one, runs at the player who comes
// within `chaseDistance` and stands in its shooting pose within `shootDistance`, but it never
// fires and never hurts. It always turns toward its walk target, never to face the player.

#include "animals/AnimalClips.h"
#include "platform/Component.h"

#include <string>
#include <vector>

namespace tg {

class CharacterMover;

class EnemyOrg : public Component, public PlaysClips {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    Ref<SceneObject> Myself;  // whose clip animation plays the clips; the shooter if unset
    float Speed = 3.f;        // overwritten every frame: 2 wandering, 2.5 alarmed
    std::vector<std::string> footstepSound;  // no operation reads it
    Vec3 targetPosition{0.f};
    int timethink = 0;  // frames, not seconds
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    std::string chasePose = "Run";
    std::string shootPose = "Idle";
    bool Attack = false;
    Ref<SceneObject> playerTarget;  // from the scene: this shooter does not look the player up
    float chaseDistance = 0.f;
    float shootDistance = 0.f;
    float plyDist = 0.f;  // no operation reads it
    float DistanceToGround = 0.1f;

    bool GroundChecking();

    void onStart() override;
    void onFrame() override;

    /// Every clip this shooter may play, and the field naming it (the model of `Myself` must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;

private:
    void think();
    void act(float dt);
    void crossFade(const std::string& clip);

    float fallvelocity = 0.f;
    Vec3 moveDirection{0.f};
    int state = 0;
    Ref<CharacterMover> characterController;
    bool isGrounded = false;
};

} // namespace tg
