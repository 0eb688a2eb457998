#pragma once
// What every animal walking the scene's route shares, the deer and the waypoint family alike:
// the route (the scene's WaypointGroup, the waypoint it heads for, how near counts as there),
// the decisions to walk on or pause, the footing on its character mover and the way round
// what stands in its way. `DeerMovement` adds running and its one forced re-decision;
// `WaypointAnimal` the stalking, the alarm and the attacks.

#include "animals/AnimalClips.h"
#include "animals/Locomotion.h"
#include "animals/WaypointGroup.h"
#include "platform/Component.h"
#include "platform/Registry.h"

#include <string>

namespace tg {

class CharacterMover;

class RouteWalker : public Component, public PlaysClips {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    float moveSpeed = 0.f;
    float runSpeed = 0.f;
    Ref<WaypointGroup> waypointGroup;
    Ref<SceneObject> currWayPoint;
    float minDist = 0.f;
    std::string RunPose = "Run";
    std::string die = "Run";  // never played by the movement
    std::string walkPose = "aimPose";
    int timethink = 0;  // frames, not seconds
    int state = 0;      // of a wander: 0 walk, 1 pause
    float DistanceToGround = 0.1f;

    bool GroundChecking();
    /// The animal stands at waypoint n and heads first for the one after it.
    void SetCurrWayPointIndex(int n);

    void onStart() override;
    /// Running into the scenery makes a wandering animal pause.
    void onMoverBump(Collider& other) override;

    /// The shared fields and operations, registered for the class `T` that derives from this one.
    template <class T>
    static void describe(ClassBuilder<T>& c);

protected:
    static constexpr int kWalk = 0, kPause = 1;

    /// Whether a bump into the scenery leaves the animal going (running, or alarmed).
    virtual bool keepsGoingWhenBumped() const = 0;

    /// Counts `timethink` down; at 0, the waypoint of the present index, a new wait and a walk
    /// or (when `mayPause`, by a draw) a pause. A waypoint reached, or one it cannot get to,
    /// ends the decision early and moves the index on.
    void think(bool mayPause);
    /// The waypoint after the present index becomes the one to head for.
    void advanceRoute();
    /// Reached the waypoint, or given it up as one it cannot get to.
    bool doneWithWayPoint() const;
    /// Steers (and with `turn`, turns) for `target`, or round whatever stands in the way to it.
    void headFor(const Vec3& target, bool turn);
    /// The move of the frame with its fall, up slopes of at most `slopeLimit` degrees.
    void stride(float slopeLimit, float speed);
    float frameTime() const;

    Vec3 moveDirection{0.f};
    float fallvelocity = 0.f;
    Ref<CharacterMover> characterController;
    bool once = false;
    int currWayPointIndex = 0;
    bool isGrounded = false;
    locomotion::Detour detour_;  // going round what stands in the way

private:
    bool nearCurrWayPoint() const;
};

template <class T>
void RouteWalker::describe(ClassBuilder<T>& c) {
    TG_FIELD(c, GravityMult);
    TG_FIELD(c, Slip);
    TG_FIELD(c, moveSpeed);
    TG_FIELD(c, runSpeed);
    TG_FIELD(c, waypointGroup);
    TG_FIELD(c, currWayPoint);
    TG_FIELD(c, minDist);
    TG_FIELD(c, RunPose);
    TG_FIELD(c, die);
    TG_FIELD(c, walkPose);
    TG_FIELD(c, timethink);
    TG_FIELD(c, state);
    TG_FIELD(c, DistanceToGround);
    TG_OP(c, SetCurrWayPointIndex);
}

} // namespace tg
