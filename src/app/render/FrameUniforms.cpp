/*
 * Keeps a CPU copy of the frame's shared shader values, sends it to one uniform buffer, and holds
 * the GLSL that reads it. setLighting() fills the lighting part of a block, upload() then copies
 * the whole block to the GPU and attaches it to the binding point. In the shaders, the vertex text
 * reads the block and either grades colours itself or passes the grade on as flat values for the
 * fragment text to apply.
 */
#include "app/render/FrameUniforms.h"

#include "app/render/SceneLighting.h"
#include "app/render/Shader.h"

#include <algorithm>
#include <string>

namespace tg {

// Needs the GL context current if anything was uploaded; otherwise there is no buffer to delete.
FrameUniforms::~FrameUniforms() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void FrameUniforms::upload(const Block& block) {
    block_ = block;
    // Storage is allocated once, at the first upload, because glBufferSubData can only overwrite
    // storage that exists.
    if (!buffer_) {
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(Block), nullptr, GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(Block), &block_);
    glBindBufferBase(GL_UNIFORM_BUFFER, Shader::kFrameBlockBinding, buffer_);
}

void FrameUniforms::setLighting(Block& b, const Lighting& l) {
    // The w parts of sunDir, grade, tint and wind are carried over, since they hold values that do
    // not come from the lighting.
    b.sunDir = Vec4(l.towardSun, b.sunDir.w);
    b.sunColor = Vec4(l.sun, l.exposure);
    b.skyAmbient = Vec4(l.skyAmbient, l.fogDensity);
    b.groundAmbient = Vec4(l.groundAmbient, l.fogFalloff);
    b.horizon = Vec4(l.horizon, l.fogBase);
    b.zenith = Vec4(l.zenith, l.clouds);
    b.grade = Vec4(l.saturation, l.contrast, l.sunGlow, b.grade.w);
    b.tint = Vec4(l.tint, b.tint.w);
    // Grass bends with the wind across the ground: a breeze sways it a little, a gale a lot.
    const float speed = glm::length(l.wind);
    // Still air has no direction, and dividing by a zero speed would give NaN, so +x stands in.
    const Vec2 dir = speed > 1e-4f ? l.wind / speed : Vec2(1, 0);
    // Sway runs from 0.35 in still air to 1.95 at speed 4 and above; speed 2 gives 1.15, with
    // gusting 0.5.
    const float sway = 0.35f + std::min(speed, 4.f) * 0.4f;
    b.wind = Vec4(dir * sway, std::min(speed, 4.f) / 4.f, b.wind.w);
}

namespace {

// Linear light to the screen: exposure, a filmic tone curve, gamma 2, then the grade. Vertex
// and fragment shaders each feed it from where they hold the grade.
const char* const kGradeGlsl = R"(
vec3 toLinear(vec3 c) { return c * c; }
vec3 grade(vec3 c, vec3 tint, float exposure, vec4 g) {
    c *= exposure;
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    c = sqrt(clamp(c, 0.0, 1.0));
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, g.x);
    c = (c - 0.5) * g.y + 0.5;
    return clamp(c * tint, 0.0, 1.0);
}
)";

} // namespace

// The uniform block must list the same members in the same order as Block, or values land in the
// wrong place. haze() integrates an exponentially thinning density along the ray in closed form: a
// climb with dh = 1 counts as 0.63 of the same distance at eye level. Near-level rays use 1,
// avoiding 0 / 0. Three squarings raise the sun term to the eighth power, which narrows the glow.
const std::string FrameUniforms::kVertexGlsl = std::string(R"(
layout(std140) uniform Frame {
    mat4 uViewProjection;
    mat4 uShadowMatrix;
    vec4 uEye;
    vec4 uSunDir;
    vec4 uSunColor;
    vec4 uSkyAmbient;
    vec4 uGroundAmbient;
    vec4 uHorizon;
    vec4 uZenith;
    vec4 uGrade;
    vec4 uTint;
    vec4 uWind;
};
flat out vec4 fFinish;
flat out vec4 fGrade;
)") + kGradeGlsl + R"(
// Light from the sky above and the ground below, by which way the surface faces.
vec3 hemisphere(vec3 n) {
    return mix(uGroundAmbient.rgb, uSkyAmbient.rgb, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
}
// The haze between the eye and a point: thick low down, thinning upward, and glowing with the
// sun's colour when looking toward it. w is how much of the point it hides.
vec4 haze(vec3 world) {
    vec3 d = world - uEye.xyz;
    float dist = length(d);
    float k = uGroundAmbient.w;
    float atEye = uSkyAmbient.w * exp(-k * (uEye.y - uHorizon.w));
    float dh = d.y * k;
    float along = abs(dh) > 0.001 ? (1.0 - exp(-dh)) / dh : 1.0;
    float amount = 1.0 - exp(-atEye * dist * along);
    float s = max(dot(d / max(dist, 0.001), uSunDir.xyz), 0.0);
    s = s * s;
    s = s * s;
    s = s * s;
    vec3 colour = uHorizon.rgb + uSunColor.rgb * (s * uGrade.z * 0.12);
    return vec4(colour, clamp(amount, 0.0, 1.0));
}
// Hands the grade to the fragment shader (as flat values: they cost a software rasteriser far
// less per pixel than uniforms do).
void passFinish() {
    fFinish = vec4(uTint.rgb, uSunColor.w);
    fGrade = uGrade;
}
// The grade applied in the vertex shader, for surfaces lit at their corners.
vec3 finishHere(vec3 c) { return grade(c, uTint.rgb, uSunColor.w, uGrade); }
)";

// The two flat inputs must match the vertex text in name and type, and they are undefined unless
// the vertex shader calls passFinish().
const std::string FrameUniforms::kFragmentGlsl = std::string(R"(
flat in vec4 fFinish;
flat in vec4 fGrade;
)") + kGradeGlsl + R"(
vec3 finish(vec3 c) { return grade(c, fFinish.rgb, fFinish.w, fGrade); }
)";

} // namespace tg
