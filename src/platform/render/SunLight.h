#pragma once
// The sun of a scene, or of one part of it. It shines along its object's forward axis, so a
// scene turns the object to set the time of day; `color` times `intensity` is the direct light,
// and the sky and the ground light what the sun does not reach (the sky from above, the ground
// from below). With a radius, it lights the scene only while the eye is within that distance
// of its object (measured across the ground), so one corner of a level can be at dusk while
// the rest is in the afternoon. The renderer reads it and decides nothing about the game.

#include "platform/Component.h"

namespace tg {

class SunLight : public Component {
public:
    Vec3 color{1.f, 0.94f, 0.82f};
    float intensity = 3.f;
    Vec3 skyAmbient{0.42f, 0.5f, 0.62f};
    Vec3 groundAmbient{0.3f, 0.26f, 0.2f};
    /// 0: the whole scene. Above 0: only within this distance of the object, fading out over
    /// the outer fifth of it.
    float radius = 0.f;

    /// The unit direction toward the sun (against the object's forward axis).
    Vec3 towardSun() const;
};

} // namespace tg
