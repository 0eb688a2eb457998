#pragma once
// What a thing sounds like when a bullet strikes it: "earth", "rock", "wood", "metal" or
// "flesh". Put on trees, rocks, posts and vehicles; the ground and anything without one
// sounds like earth.

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace tg {

class SurfaceSound : public Component {
public:
    std::string material = "earth";

    /// The impact clip of `object` (or the nearest of its parents that says): "impact_MATERIAL".
    static std::string impactClip(const SceneObject& object);
    /// Plays the impact of a hit on `object` at `point`.
    static void playImpact(Engine& engine, const SceneObject& object, const Vec3& point);
};

} // namespace tg
