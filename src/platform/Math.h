#pragma once
// Vector and rotation types of the engine: Y is up, +Z is forward, +X is right.
// Angles are degrees wherever scene data speaks of angles.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace tg {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

/// Rotation from angles in degrees, applied roll (Z) first, then pitch (X), then yaw (Y).
Quat eulerDegrees(const Vec3& degrees);
/// The angles eulerDegrees would need to give `q`, each in [0, 360).
Vec3 toEulerDegrees(const Quat& q);
/// Rotation that looks along `forward` with `up` as near to up as it can be.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

inline Vec3 forwardOf(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 rightOf(const Quat& q) { return q * Vec3(1, 0, 0); }
inline Vec3 upOf(const Quat& q) { return q * Vec3(0, 1, 0); }

inline float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
/// Linear interpolation with the factor clamped to 0..1, as fades and bars use it.
inline float lerpClamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec4 lerpClamped(const Vec4& a, const Vec4& b, float t);
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep);
/// Rounds to the nearest whole number; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
float roundHalfEven(float v);
/// Angle between two directions in degrees (0 when either is zero length).
float angleBetween(const Vec3& a, const Vec3& b);
/// Rotates `from` toward `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Spherical interpolation with the factor clamped to 0..1.
Quat slerpClamped(const Quat& a, const Quat& b, float t);

} // namespace tg
