/*
 * Turns names and the time since death into heats between 0 and 1, and supplies the shader
 * function that colours them. TreePass writes the tree's heat into its shaders as a constant;
 * thermal() reads heat back from the scene's alpha.
 */
#include "app/render/ThermalLook.h"

#include <algorithm>

namespace tg {

namespace {

bool has(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

} // namespace

float ThermalLook::materialHeat(std::string_view kind) {
    struct Entry {
        std::string_view kind;
        float heat;
    };
    // Stone holds the day's sun; leaves and wood stay near the air's warmth; water and snow are
    // the coldest things on the ground; a vehicle's engine is warm.
    static constexpr Entry kHeats[] = {
        {"rock", 0.28f}, {"tree", 0.15f}, {"grass", 0.17f}, {"jeep", 0.45f}, {"gate", 0.18f},
        {"fence", 0.18f}, {"snow", 0.03f}, {"rifle", 0.2f}, {"box", 0.2f}, {"pool", 0.55f},
    };
    for (const Entry& e : kHeats)
        if (e.kind == kind) return e.heat;
    return kGround;
}

// The first match wins, so the order matters: "forearm" also contains "ear", but stops at "arm"
// with 0.72.
float ThermalLook::regionHeat(std::string_view part) {
    if (has(part, "antler") || has(part, "rifle") || has(part, "horn")) return 0.15f;
    if (has(part, "head") || has(part, "jaw") || has(part, "skull")) return 1.f;
    if (has(part, "neck") || has(part, "chest")) return 0.97f;
    if (has(part, "body") || has(part, "torso") || has(part, "belly")) return 0.86f;
    if (has(part, "arm")) return 0.72f;
    if (has(part, "leg")) return 0.62f;
    if (has(part, "tail") || has(part, "ear")) return 0.52f;
    return 0.85f;
}

float ThermalLook::bodyHeat(bool dead, float secondsDead) {
    if (!dead) return kAlive;
    const float t = std::clamp(secondsDead / kCoolingSeconds, 0.f, 1.f);
    // Smoothstep starts and ends the cooling gently: 1 s after death t = 0.25, eased = 0.156 and
    // the heat is 0.89.
    const float eased = t * t * (3.f - 2.f * t);
    return kAlive + (kCold - kAlive) * eased;
}

// Heat 0.15 under light 0.5 gives 0.129 + 0.1 = 0.229, read near entry 58 of the table. The
// weights add up to 1.06, hence the clamp.
const char* const ThermalLook::kGlsl = R"(
vec3 thermal(vec4 scene, sampler2D curves, float saturation) {
    float light = dot(clamp(scene.rgb, 0.0, 1.0), vec3(0.299, 0.587, 0.114));
    float heat = clamp(scene.a * 0.86 + light * 0.2, 0.0, 1.0);
    // Sample texel centres: value v sits at (v * 255 + 0.5) / 256.
    vec3 c = texture(curves, vec2(heat * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).rgb;
    return mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, saturation);
}
)";

} // namespace tg
