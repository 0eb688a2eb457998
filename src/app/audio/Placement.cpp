#include "app/audio/Placement.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

/// Up to here nothing is filtered; beyond, the cutoff falls as (distance)^-0.75.
constexpr float kClearDistance = 15.f;
constexpr float kClearHz = 22000.f;
/// A source straight behind keeps this share of the cutoff it would have in front.
constexpr float kBehindDullness = 0.6f;
/// Closer than this the side a source is on blurs toward the middle (no flip when it passes).
constexpr float kNearBlur = 1.f;
/// The last part of the way to the maximum distance over which a source fades out.
constexpr float kFadeShare = 0.15f;

float smoothstep(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}

} // namespace

Placement placeSound(const Listener& listener, const Vec3& source, float referenceDistance, float maxDistance) {
    Placement p;
    const float reference = referenceDistance > 0.f ? referenceDistance : kDefaultReferenceDistance;
    const float most = std::max(maxDistance > 0.f ? maxDistance : kDefaultMaxDistance, reference * 1.01f);
    const Vec3 to = source - listener.position;
    const float d = std::sqrt(glm::dot(to, to));
    if (!(d < most)) {
        p.gain = 0.f;
        p.audible = false;
        return p;
    }
    const float fadeStart = most * (1.f - kFadeShare);
    p.gain = reference / std::max(d, reference) * (1.f - smoothstep((d - fadeStart) / (most - fadeStart)));
    if (d > 1e-4f) {
        const float side = glm::dot(to, listener.right) / d;
        p.pan = std::clamp(side, -1.f, 1.f) * kPanWidth * smoothstep(d / kNearBlur);
        const float ahead = glm::dot(to, listener.forward) / d;
        float hz = d > kClearDistance ? kClearHz * std::pow(kClearDistance / d, 0.75f) : kClearHz;
        if (ahead < 0.f) hz *= 1.f - (1.f - kBehindDullness) * -ahead;
        p.lowPassHz = hz;
    }
    return p;
}

} // namespace tg
