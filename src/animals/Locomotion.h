#pragma once
// The walking rules every animal and shooter shares: steering the movement direction, turning
// and facing, the move with its fall, and the ground check. Each mover keeps its own
// `moveDirection`, `fallvelocity` and `isGrounded`; these functions only work on them.

#include "platform/Math.h"

namespace tg {

class CharacterMover;
class Collider;
class SceneObject;

namespace locomotion {

/// How a mode leaves the frame: the slope the mover may climb and the speed factor of the move.
struct Stride {
    float slopeLimit = 45.f;
    float speed = 0.f;
};

/// The fall acceleration before `GravityMult`, in units per second squared.
inline constexpr float kFallAcceleration = -90.f;
/// Seconds of the cross-fades of every walk, run, attack and pose clip.
inline constexpr float kFade = 0.3f;

/// Bends `moveDirection` toward the unit direction from `self` to `target` by `slip` per second.
void steerToward(Vec3& moveDirection, const SceneObject& self, const Vec3& target, float slip, float dt);
/// Turns `self` part of the way (5 per second) toward looking at `target`.
void turnToward(SceneObject& self, const Vec3& target, float dt);
/// Turns `self` at once to look at `target`.
void face(SceneObject& self, const Vec3& target);
/// Turns `self` at once to head for `target`, its body kept level: an animal facing the eyes of
/// someone taller than itself, close by, looks that way without rearing up nose first.
void faceLevel(SceneObject& self, const Vec3& target);
inline void stop(Vec3& moveDirection) { moveDirection = Vec3(0.f); }

/// The move of the frame: the vertical part of `moveDirection` becomes the fall velocity and the
/// whole is scaled by `speed` (so a mover of speed 0 never falls); then gravity builds up the
/// fall velocity while not grounded. It is never reset, so once landed it keeps pressing down.
void moveAndFall(CharacterMover& mover, Vec3& moveDirection, float& fallvelocity, float speed, bool isGrounded,
                 float gravityMult, float dt);

/// Standing on ground: the mover says so, or a short probe down from the middle of the body
/// meets something that is not part of the body itself.
bool groundChecking(const SceneObject& self, const CharacterMover* mover, float distanceToGround);

/// Going round what stands in the way. An animal steers straight for its target; when it runs
/// into something there (another animal, a rock, a tree trunk) it walks round it instead, on
/// the side nearer the target and a little away from it, until the straight way is clear, and
/// tries the other side when that way is blocked too. One that gets no nearer to a waypoint
/// for several seconds of trying is stuck: the caller gives that waypoint up.
class Detour {
public:
    /// Where to steer this frame: `target` itself, or a point along the way round the blocker.
    Vec3 aim(const SceneObject& self, const CharacterMover& mover, const Vec3& target);
    /// What the mover bumped into (its bump notice).
    void bumped(const SceneObject& self, const Collider& other);
    /// After the move: `meant` is the motion across the frame asked for, the mover's velocity
    /// tells what it got.
    void moved(const SceneObject& self, const CharacterMover& mover, const Vec3& meant, float dt);
    /// Several seconds of trying to get to the present target without getting nearer.
    bool stuck() const { return stuckSeconds_ >= kGiveUpSeconds; }
    /// Forgets the troubles on the way to the present target (given up for another one).
    void retarget();

    static constexpr float kGiveUpSeconds = 6.f;

private:
    bool clear(const Vec3& at, const Vec3& target, float radius) const;
    void start(const Vec3& at, const Vec3& target);

    Vec3 target_{0.f};
    bool hasTarget_ = false;
    float best_ = 0.f;            // nearest it has come to the target
    float stuckSeconds_ = 0.f;
    float blockedSeconds_ = 0.f;  // trying and hardly moving
    bool bumpedNow_ = false;      // bumped since the last aim
    Vec3 blocker_{0.f};           // the middle of what is in the way, on the ground plane
    float blockerRadius_ = 0.f;
    bool hasBlocker_ = false;
    float side_ = 0.f;            // +1 or -1: which way round; 0 while going straight
    float detourLeft_ = 0.f;      // seconds of going round still allowed before trying straight
};

} // namespace locomotion
} // namespace tg
