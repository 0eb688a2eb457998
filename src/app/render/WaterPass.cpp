/*
 * Draws one see-through water sheet for each terrain whose water line reaches its lowest ground.
 * draw() gets a flat unit-square grid from surface(), keeps it on the GPU under the terrain's
 * object id, and rebuilds it only when the terrain's revision or relative water level changes. The
 * model matrix gives that grid its size and height, so the shaders work in world space. init() has
 * to succeed before the first draw().
 */
#include "app/render/WaterPass.h"

#include "app/render/FrameUniforms.h"
#include "platform/SceneObject.h"
#include "platform/Terrain.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iterator>
#include <utility>

namespace tg {

namespace {

// Values equal at all vertices travel flat, so they are not interpolated; the time rides in
// vHorizon.w.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
out vec3 vToEye;
out vec2 vAt;
out vec4 vHaze;
flat out vec4 vHorizon;  // rgb, w time
flat out vec3 vZenith;
flat out vec3 vSunDir;
flat out vec3 vSunColor;
flat out vec3 vDeep;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vToEye = uEye.xyz - world.xyz;
    vAt = world.xz;
    vHaze = haze(world.xyz);
    vHorizon = vec4(uHorizon.rgb, uEye.w);
    vZenith = uZenith.rgb;
    vSunDir = uSunDir.xyz;
    vSunColor = uSunColor.rgb;
    vDeep = vec3(0.012, 0.035, 0.04) * (uSunColor.rgb * 0.3 + uSkyAmbient.rgb);
    passFinish();
    gl_Position = uViewProjection * world;
}
)";

// Looking straight down, fresnel is 0.02 and opacity about 0.63; edge-on, the mix overshoots to
// about 1.2, hence the final clamp. s64 first holds the 32nd power and is then squared, so the
// glint uses the 128th.
const char* const kFragment = R"(
in vec3 vToEye;
in vec2 vAt;
in vec4 vHaze;
flat in vec4 vHorizon;
flat in vec3 vZenith;
flat in vec3 vSunDir;
flat in vec3 vSunColor;
flat in vec3 vDeep;
out vec4 fragColor;
void main() {
    float dist = length(vToEye);
    vec3 v = vToEye / max(dist, 0.001);
    // Two crossing trains of ripples, fading out with distance so far water lies still.
    float t = vHorizon.w;
    float calm = clamp(1.0 - dist / 160.0, 0.0, 1.0);
    vec2 slope = vec2(cos(vAt.x * 0.9 + vAt.y * 0.4 + t * 1.3), cos(vAt.y * 1.1 - vAt.x * 0.3 + t * 1.1)) * 0.06 * calm;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float f = 1.0 - facing;
    float f2 = f * f;
    float fresnel = 0.02 + 0.98 * f2 * f2 * f;
    vec3 r = reflect(-v, n);
    vec3 sky = mix(vHorizon.rgb, vZenith, sqrt(max(r.y, 0.0)));
    float s = max(dot(r, vSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16;
    s64 *= s64;
    vec3 colour = mix(vDeep, sky, fresnel) + vSunColor * s64 * s64 * 3.0;
    colour = mix(colour, vHaze.rgb, vHaze.a);
    // Clearer where one looks straight down into it (the shore's bed shows), mirror-like across.
    float opacity = mix(0.62, 0.96, fresnel * 1.4 + (1.0 - facing) * 0.3);
    fragColor = vec4(finish(colour), clamp(opacity, 0.0, 1.0));
}
)";

} // namespace

bool WaterPass::init() {
    if (!program_.build("water", std::string(FrameUniforms::kVertexGlsl) + kVertex,
                        std::string(FrameUniforms::kFragmentGlsl) + kFragment))
        return false;
    return true;
}

Mesh WaterPass::surface(const Terrain& t, float level, int cells) {
    Mesh grid;
    const int n = t.samplesPerSide();
    // Guards the division by cells in span; the caller gets an empty mesh.
    if (n < 2 || cells < 1) return grid;
    // The samples each cell spans (with the ones on its edges), as grid indices.
    auto span = [&](int c) { return std::pair{c * (n - 1) / cells, ((c + 1) * (n - 1) + cells - 1) / cells}; };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Starts round down and ends round up, so no sample is missed between cells: with n =
            // 11 and cells = 4, cell 1 covers samples 2 to 5. The last cell ends exactly at n - 1.
            const auto [x0, x1] = span(x);
            const auto [z0, z1] = span(z);
            bool wet = false;
            // The first sample below the level settles the cell and stops both loops; ground
            // exactly at the level counts as dry.
            for (int j = z0; j <= z1 && !wet; ++j)
                for (int i = x0; i <= x1 && !wet; ++i) wet = t.sample(i, j) < level;
            if (!wet) continue;
            const float u0 = float(x) / float(cells), u1 = float(x + 1) / float(cells);
            const float v0 = float(z) / float(cells), v1 = float(z + 1) / float(cells);
            grid.addQuad({u0, 0, v0}, {u0, 0, v1}, {u1, 0, v1}, {u1, 0, v0}, Vec4(1));
        }
    return grid;
}

void WaterPass::draw(const FrameContext& f) {
    bool any = false;
    for (const TerrainDraw& t : f.view.terrains) any = any || t.terrain->waterLevel > -999.f;
    if (!any) return;
    // See-through water over the ground below it; the picture's alpha (warmth) is kept.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Depth is not written, so the water does not hide what is drawn later behind it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    program_.use();
    for (const TerrainDraw& t : f.view.terrains) {
        const Terrain& terrain = *t.terrain;
        // waterLevel is a world height while minHeight() is the terrain's own, hence the added
        // origin.
        if (terrain.waterLevel <= -999.f || terrain.waterLevel < terrain.minHeight() + t.origin.y) continue;
        // In pieces, so haze and ripples follow the vertices closely enough far away.
        Surface& s = surfaces_[terrain.object().id()];
        // Marked before the empty check below, so a terrain with no wet cell keeps its entry and
        // is not scanned again each frame. The closing loop clears the mark.
        s.seen = true;
        // A water line at 12 over an origin at 10 gives level 2.
        const float level = terrain.waterLevel - t.origin.y;
        if (s.revision != terrain.revision() || s.level != level) {
            s.mesh.upload(surface(terrain, level, 32));
            s.revision = terrain.revision();
            s.level = level;
        }
        if (s.mesh.empty()) continue;
        // Scaling applies first, then the move, so the grid's far corner lands at origin plus
        // extent.
        const Mat4 m = glm::scale(glm::translate(Mat4(1.f), Vec3(t.origin.x, terrain.waterLevel, t.origin.z)),
                                  Vec3(terrain.extentX(), 1.f, terrain.extentZ()));
        program_.set("uModel", m);
        s.mesh.draw();
        ++f.stats.drawCalls;
    }
    // With the mask left off, a later depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Terrains that left the scene take their water with them.
    for (auto it = surfaces_.begin(); it != surfaces_.end();)
        it = std::exchange(it->second.seen, false) ? std::next(it) : surfaces_.erase(it);
}

} // namespace tg
