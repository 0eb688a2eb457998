/*
 * Draws snow as point sprites whose motion is worked out entirely in the vertex shader from the
 * frame's time, wind and eye position. The buffer holds only random constants for each flake, so
 * it is rebuilt when the quality setting's flake count changes and otherwise left alone. draw()
 * does nothing unless the view holds a snow model and the count is above zero.
 */
#include "app/render/SnowPass.h"

#include "app/render/FrameUniforms.h"
#include "app/render/Gl.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tg {

namespace {

// Each flake: where it starts in the box (0..1 on each axis), its size, fall speed and wobble.
const char* const kVertex = R"(
layout(location = 0) in vec3 aStart;
layout(location = 1) in vec3 aKind;
uniform vec3 uBox;
uniform vec3 uColour;
uniform float uPixelsAtOne;
out float vAlpha;
out vec3 vColour;
void main() {
    float t = uEye.w;
    vec3 p = aStart * uBox;
    p.y -= t * (0.9 + 0.7 * aKind.y);
    float w = aKind.z * 6.2832;
    p.xz += uWind.xy * (t * 0.8) + vec2(sin(t * 1.3 + w), cos(t * 1.1 + w * 1.7)) * 0.35;
    vec3 origin = uEye.xyz - uBox * vec3(0.5, 0.35, 0.5);
    p = origin + mod(p - origin, uBox);
    float dist = length(p - uEye.xyz);
    gl_PointSize = clamp(uPixelsAtOne * (0.03 + 0.035 * aKind.x) / max(dist, 0.1), 1.5, 12.0);
    vAlpha = clamp(1.0 - dist / (uBox.x * 0.5), 0.0, 1.0) * clamp(dist * 2.0 - 0.3, 0.0, 1.0);
    vec3 light = uSunColor.rgb * 0.3 + uSkyAmbient.rgb * 1.2;
    vec4 h = haze(p);
    vColour = finishHere(mix(toLinear(uColour) * light, h.rgb, h.a));
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Turns the square point into a soft round flake: the falloff is 1 at the centre, 0.75 halfway out
// and 0 at a distance of 0.5, so the corners vanish.
const char* const kFragment = R"(
in float vAlpha;
in vec3 vColour;
out vec4 fragColor;
void main() {
    vec2 d = gl_PointCoord - vec2(0.5);
    float disc = clamp(1.0 - dot(d, d) * 4.0, 0.0, 1.0);
    fragColor = vec4(vColour, vAlpha * disc * 0.9);
}
)";

} // namespace

SnowPass::~SnowPass() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SnowPass::init() {
    return program_.build("snow", std::string(FrameUniforms::kVertexGlsl) + kVertex,
                          std::string(FrameUniforms::kFragmentGlsl) + kFragment);
}

// Fills the buffer with six floats per flake, three for aStart and three for aKind. The GL names
// are made once and kept, and a new count just replaces the contents.
void SnowPass::makeFlakes(int count) {
    std::vector<float> data;
    data.reserve(std::size_t(count) * 6);
    // The fixed seed gives the same flakes on each rebuild. It must not be zero, since xorshift
    // would then yield zeros for ever.
    std::uint32_t state = 0x2545F491u;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dropping 8 bits leaves 24, which a float holds exactly, so the result runs from 0 to
        // just under 1 and never rounds up to 1.
        return float(state >> 8) * (1.f / 16777216.f);
    };
    for (int i = 0; i < count * 6; ++i) data.push_back(next());
    if (!vao_) glGenVertexArrays(1, &vao_);
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    flakes_ = count;
}

void SnowPass::draw(const FrameContext& f) {
    const ModelDraw* snow = nullptr;
    // The loop does not stop at a match, so with several snow models the last one sets size and
    // colour.
    for (const ModelDraw& d : f.view.models)
        if (d.recipe.kind == "snow") snow = &d;
    if (!snow || f.quality.snowFlakes <= 0) return;
    if (flakes_ != f.quality.snowFlakes) makeFlakes(f.quality.snowFlakes);
    // Flakes show only near the eye: the box keeps close, whatever the snowfall's own size.
    const Vec3 box = glm::clamp(snow->recipe.size, Vec3(8.f), Vec3(26.f, 12.f, 26.f));
    glEnable(GL_BLEND);
    // Colour blends by the flake's alpha, while the ZERO, ONE pair leaves the target's own alpha
    // as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Without depth writes, the transparent rim of a near flake cannot cut a hole in one drawn
    // after it.
    glDepthMask(GL_FALSE);
    // Desktop GL takes a point's size from the shader only when asked; ES always does.
    if (!Gl::es()) glEnable(GL_PROGRAM_POINT_SIZE);
    program_.use();
    // A snowfall sized (100, 5, 100) arrives here as (26, 8, 26).
    program_.set("uBox", box);
    program_.set("uColour", Vec3(snow->recipe.color));
    program_.set("uPixelsAtOne", f.pixelsAtOne);
    glBindVertexArray(vao_);
    glDrawArrays(GL_POINTS, 0, flakes_);
    glBindVertexArray(0);
    if (!Gl::es()) glDisable(GL_PROGRAM_POINT_SIZE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++f.stats.drawCalls;
}

} // namespace tg
