/*
 * Converts between quaternions and Euler angles in degrees, and steps or blends vectors and
 * rotations toward a target. Both Euler functions rely on the same order of turns, so changing one
 * means changing the other. Nothing here keeps state between calls.
 */
#include "platform/Math.h"

#include <glm/gtc/constants.hpp>

namespace tg {

Quat eulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
    float w = std::fmod(deg, 360.f);
    if (w < 0) w += 360.f;
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360 in float, which has to become
    // 0.
    if (w >= 360.f) w -= 360.f;
    return w;
}
} // namespace

Vec3 toEulerDegrees(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Looking straight up or down, yaw and roll turn about the same line, so roll is set to 0 and
    // yaw carries both: pitch 90, yaw 30, roll 10 comes back as 90, 20, 0.
    if (sx > 0.9999f || sx < -0.9999f) {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    } else {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return Vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // With `up` parallel to `forward` the cross product vanishes, so Z stands in; if `forward`
    // lies along Z as well, X does.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Vec4 lerpClamped(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * clamp01(t); }

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d / len * maxStep;
}

float roundHalfEven(float v) { return std::nearbyint(v); }

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0.f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    const float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f);
    return glm::degrees(std::acos(c));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float d = glm::dot(glm::normalize(from), glm::normalize(to));
    // The dot product is the cosine of half the angle, hence the doubling. q and -q are the same
    // rotation, so the sign is dropped to measure the shorter way.
    const float angle = glm::degrees(2.f * std::acos(glm::clamp(std::fabs(d), 0.f, 1.f)));
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

Quat slerpClamped(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

} // namespace tg
