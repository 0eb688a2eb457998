#pragma once
// The walking rules every animal and shooter shares: steering the movement direction, turning
// and facing, the move with its fall, and the ground check. Each mover keeps its own
// `moveDirection`, `fallvelocity` and `isGrounded`; these functions only work on them.

#include "platform/Math.h"

namespace tg {

class CharacterMover;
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

} // namespace locomotion
} // namespace tg
