#pragma once
// A deer: walks the scene's route with random pauses, or runs it without pausing when
// `running` is set. It takes no notice of the player, of shots or of predators. Its clips may
// sit on a model child: the first clip animation on the deer or below it plays them.

#include "animals/Locomotion.h"
#include "animals/AnimalClips.h"
#include "platform/Component.h"

#include <string>
#include <vector>

namespace tg {

class CharacterMover;
class ClipAnimation;
class WaypointGroup;

class DeerMovement : public Component, public PlaysClips {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    float moveSpeed = 0.f;
    float runSpeed = 0.f;
    bool running = false;
    Ref<WaypointGroup> waypointGroup;
    Ref<SceneObject> currWayPoint;
    float minDist = 0.f;
    std::string RunPose = "Run";
    std::string IdlePose1 = "Idle";
    std::string IdlePose2 = "Idle";  // never played by the movement
    std::string die = "Run";         // never played by the movement
    std::string walkPose = "aimPose";
    int timethink = 0;  // frames, not seconds
    int state = 0;      // 0 walk or run, 1 pause
    float DistanceToGround = 0.1f;

    bool GroundChecking();
    /// The deer stands at waypoint n and heads first for the one after it.
    void SetCurrWayPointIndex(int n);

    void onStart() override;
    void onFrame() override;
    void onMoverBump(Collider& other) override;

    /// Every clip this deer may play, and the field naming it (the scene's models must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;

private:
    void decide();
    bool nearCurrWayPoint() const;
    ClipAnimation* clips() const;

    Vec3 moveDirection{0.f};
    float fallvelocity = 0.f;
    Ref<CharacterMover> characterController;
    bool once = false;  // the one forced re-decision of a running deer is made
    int currWayPointIndex = 0;
    bool isGrounded = false;
    locomotion::Detour detour_;  // going round what stands in the way
};

} // namespace tg
