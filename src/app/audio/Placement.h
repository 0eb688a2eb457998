#pragma once
// Where a sound is heard from: how loud, from which side and how dull a source at some place
// sounds to a listener. Distance follows an inverse-distance curve from the source's reference
// distance, fading out toward its maximum distance; far sources also lose their top, as air
// takes the high notes first; a source behind the listener is a little duller than in front.

#include "platform/Math.h"

namespace tg {

struct Listener {
    Vec3 position{0.f};
    Vec3 right{1.f, 0.f, 0.f};
    Vec3 forward{0.f, 0.f, 1.f};
};

struct Placement {
    float gain = 1.f;
    float pan = 0.f;              // -1 left .. 1 right
    float lowPassHz = 20000.f;    // the mixer's "no filter" at or above 20000
    bool audible = true;          // false at or beyond the maximum distance
};

/// How much of a sound hard to one side still reaches the other ear.
inline constexpr float kPanWidth = 0.85f;
/// The reference and maximum distance of a source that does not say (metres).
inline constexpr float kDefaultReferenceDistance = 5.f;
inline constexpr float kDefaultMaxDistance = 500.f;

/// Within the reference distance a source plays at full level; beyond it, level falls as
/// reference / distance, reaching silence at the maximum distance.
Placement placeSound(const Listener& listener, const Vec3& source, float referenceDistance, float maxDistance);

} // namespace tg
