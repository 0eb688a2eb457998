/*
 * Works out one Lighting value for an eye position. readLighting() scans the live suns for one
 * that covers the whole scene and the nearest one whose radius holds the eye, fromSun() turns each
 * into linear, clamped values over the defaults, and mix() blends the two by the eye's depth
 * inside the radius. The wind is written last, over whatever the blend carried.
 */
#include "app/render/SceneLighting.h"

#include "platform/Engine.h"
#include "platform/kit/ShootingKitManager.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/SunLight.h"

#include <algorithm>

namespace tg {

namespace {

// Squaring stands in for the screen-to-linear curve, so 0.5 becomes 0.25. Negatives are cut to 0
// first, or the square would make them positive light.
Vec3 linear(const Vec3& c) { return glm::max(c, Vec3(0)) * glm::max(c, Vec3(0)); }

Lighting fromSun(const SunLight& s, const Lighting& defaults) {
    Lighting l = defaults;
    l.towardSun = s.towardSun();
    l.sun = linear(s.color) * std::max(s.intensity, 0.f);
    l.skyAmbient = linear(s.skyAmbient);
    l.groundAmbient = linear(s.groundAmbient);
    l.source = s.object().id();
    // Without an enabled Atmosphere on the same object, sky, fog and grading keep the defaults.
    if (const auto* a = s.object().get<Atmosphere>(); a && a->enabled()) {
        l.zenith = linear(a->zenith);
        l.horizon = linear(a->horizon);
        l.clouds = std::clamp(a->clouds, 0.f, 1.f);
        l.fogDensity = std::max(a->fogDensity, 0.f);
        l.fogFalloff = std::max(a->fogFalloff, 0.f);
        l.fogBase = a->fogBase;
        l.sunGlow = std::clamp(a->sunGlow, 0.f, 1.f);
        l.exposure = std::max(a->exposure, 0.f);
        l.saturation = std::max(a->saturation, 0.f);
        l.contrast = std::max(a->contrast, 0.f);
        l.tint = glm::max(a->tint, Vec3(0));
    }
    return l;
}

Lighting mix(const Lighting& a, const Lighting& b, float t) {
    // What cannot be blended, such as source, comes whole from the side with more weight.
    Lighting l = t < 0.5f ? a : b;
    const auto m = [t](auto x, auto y) { return x + (y - x) * t; };
    const Vec3 dir = m(a.towardSun, b.towardSun);
    // Opposed directions cancel near the halfway point, and normalizing a near-zero vector would
    // give NaNs, so b's direction is taken there.
    l.towardSun = glm::length(dir) > 1e-4f ? glm::normalize(dir) : b.towardSun;
    l.sun = m(a.sun, b.sun);
    l.skyAmbient = m(a.skyAmbient, b.skyAmbient);
    l.groundAmbient = m(a.groundAmbient, b.groundAmbient);
    l.zenith = m(a.zenith, b.zenith);
    l.horizon = m(a.horizon, b.horizon);
    l.clouds = m(a.clouds, b.clouds);
    l.fogDensity = m(a.fogDensity, b.fogDensity);
    l.fogFalloff = m(a.fogFalloff, b.fogFalloff);
    l.fogBase = m(a.fogBase, b.fogBase);
    l.sunGlow = m(a.sunGlow, b.sunGlow);
    l.exposure = m(a.exposure, b.exposure);
    l.saturation = m(a.saturation, b.saturation);
    l.contrast = m(a.contrast, b.contrast);
    l.tint = m(a.tint, b.tint);
    return l;
}

} // namespace

Lighting readLighting(const Engine& engine, const Vec3& eye) {
    const Lighting defaults;
    const SunLight* everywhere = nullptr;
    const SunLight* local = nullptr;
    float localWeight = 0.f, localDistance = 0.f;
    for (Component* c : engine.liveComponents()) {
        auto* s = dynamic_cast<SunLight*>(c);
        if (!s || s->destroyed() || !s->isActiveAndEnabled()) continue;
        if (s->radius <= 0.f) {
            if (!everywhere) everywhere = s;
            continue;
        }
        const Vec3 at = s->object().position();
        // Distance is measured over the ground only; the eye's height does not matter.
        const float d = glm::length(Vec2(eye.x - at.x, eye.z - at.z));
        if (d >= s->radius) continue;
        // Full strength inside four fifths of the radius, none at its edge.
        const float t = std::clamp((s->radius - d) / (0.2f * s->radius), 0.f, 1.f);
        // Smoothstep, so the fade has no visible kink at either end. With radius 100 and d 85, t
        // is 0.75 and w about 0.84.
        const float w = t * t * (3 - 2 * t);
        if (!local || d < localDistance) {
            local = s;
            localWeight = w;
            localDistance = d;
        }
    }
    Lighting l = everywhere ? fromSun(*everywhere, defaults) : defaults;
    if (local) l = mix(l, fromSun(*local, defaults), localWeight);
    if (const WindHolder* wind = ShootingKitManager::wind()) {
        const Vec3 w = wind->windSpeed();
        l.wind = Vec2(w.x, w.z);
    }
    return l;
}

} // namespace tg
