#pragma once
// The light and air of this frame, read from the scene's SunLight (and the Atmosphere beside
// it) for where the eye is, and the wind from the scene's wind holder. Colours here are linear
// (the scene gives them as they look on screen; squared here), the sun's already times its
// intensity. Pure CPU, so the choice of light can be tested without a GPU.

#include "platform/Math.h"

#include <cstdint>

namespace tg {

class Engine;

struct Lighting {
    Vec3 towardSun = glm::normalize(Vec3(0.42f, 0.78f, 0.46f));
    Vec3 sun{2.3f, 2.08f, 1.78f};
    Vec3 skyAmbient{0.18f, 0.25f, 0.38f};
    Vec3 groundAmbient{0.09f, 0.07f, 0.04f};
    Vec3 zenith{0.04f, 0.18f, 0.6f};
    Vec3 horizon{0.52f, 0.64f, 0.77f};
    float clouds = 0.f;
    float fogDensity = 0.0012f, fogFalloff = 0.02f, fogBase = 0.f;
    float sunGlow = 0.6f;
    float exposure = 0.85f, saturation = 1.f, contrast = 1.f;
    Vec3 tint{1, 1, 1};
    /// The wind across the ground, world units a second squared as the scene holds it (x, z).
    Vec2 wind{0.3f, 0.1f};
    /// The object of the light that lights most of this frame (0: none, the defaults); the
    /// ground's baked shade is made again when it changes.
    std::uint64_t source = 0;
};

/// The scene's lighting seen from `eye`: the whole-scene sun, and over it, fading in across
/// the outer fifth of its radius, the nearest sun with a radius the eye is inside.
Lighting readLighting(const Engine& engine, const Vec3& eye);

} // namespace tg
