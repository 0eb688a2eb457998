#pragma once
// The thermal picture. While the camera's colour curves are on, each surface writes how warm it
// is into the picture's alpha (a heat per material, by body region on the animals, less with
// distance through the air), and the curves pass turns warmth into colour: a little of the
// light for the shape of things, the rest heat, looked up through the camera's own curves as a
// palette from cold (dark blue and grey) to hot (white-yellow). The curves are scene data, so
// the rules' switch and the look stay with the camera.

#include <string_view>

namespace tg {

class ThermalLook {
public:
    /// The ground, sun-warmed but cold beside a living body.
    static constexpr float kGround = 0.2f;
    /// A living body at its warmest; the heart and brain markers are hotter still (1).
    static constexpr float kAlive = 1.f;
    /// What a dead body cools to, and how many seconds that takes.
    static constexpr float kCold = 0.3f;
    static constexpr float kCoolingSeconds = 4.f;

    /// The warmth of a model kind that is not an animal ("rock", "tree", "jeep", ...).
    static float materialHeat(std::string_view kind);
    /// How warm a part of an animal's body is against its warmest (by the part's name: head,
    /// neck and chest hottest, legs and tail cooler, antlers cold).
    static float regionHeat(std::string_view part);
    /// A body's warmth: full while alive, falling to kCold over kCoolingSeconds once dead.
    static float bodyHeat(bool dead, float secondsDead);

    /// GLSL: `vec3 thermal(vec4 scene, sampler2D curves, float saturation)` for a curves table
    /// of 256 x 1 (one channel's curve in each of red, green and blue).
    static const char* const kGlsl;
};

} // namespace tg
