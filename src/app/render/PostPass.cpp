/*
 * Covers the window with the scene's texture, using one of four programs chosen by the edge filter
 * and the curves. draw() first rebakes the curve texture if the camera's points have changed, then
 * picks the program, sets the GL state it needs and draws a single triangle. init() has to come
 * first: it builds the plain program the others fall back on and makes the vertex array.
 */
#include "app/render/PostPass.h"

#include "app/render/CurveTable.h"
#include "app/render/RenderTarget.h"
#include "app/render/ThermalLook.h"
#include "platform/render/ColorCurves.h"

namespace tg {

namespace {

// The edge filter: four neighbours' brightness say where an edge runs; two samples along it,
// half a pixel either side, soften the step. With the curves on: the thermal picture
// (ThermalLook's thermal(), the warmth in alpha through the camera's curves as a palette).
const char* const kVertex = R"(
uniform vec4 uSettings;  // xy one texel of the scene, z the edge filter (0 or 1), w the curves (0 or 1)
uniform float uSaturation;
out vec2 vUv;
flat out vec4 vSettings;
flat out float vSaturation;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    vSettings = uSettings;
    vSaturation = uSaturation;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each choice is a program of its own: a software rasteriser runs both sides of a branch, so
// one program with the filter and the curves behind switches paid for both on every pixel.
const char* const kFragment = R"(
in vec2 vUv;
flat in vec4 vSettings;
flat in float vSaturation;
uniform sampler2D uScene;
uniform sampler2D uCurves;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec4 scene = texture(uScene, vUv);
#ifdef EDGE_FILTER
    vec2 uTexel = vSettings.xy;
    float n = luma(texture(uScene, vUv + vec2(0.0, uTexel.y)).rgb);
    float s = luma(texture(uScene, vUv - vec2(0.0, uTexel.y)).rgb);
    float e = luma(texture(uScene, vUv + vec2(uTexel.x, 0.0)).rgb);
    float w = luma(texture(uScene, vUv - vec2(uTexel.x, 0.0)).rgb);
    float m = luma(scene.rgb);
    float range = max(max(max(n, s), max(e, w)), m) - min(min(min(n, s), min(e, w)), m);
    vec2 dir = normalize(vec2(-(n - s), e - w) + vec2(1e-5)) * uTexel;
    vec4 a = texture(uScene, vUv + dir * 0.5);
    vec4 b = texture(uScene, vUv - dir * 0.5);
    scene = mix(scene, (a + b) * 0.5, clamp(range * 4.0, 0.0, 0.75) * step(0.06, range));
#endif
#ifdef CURVES
    fragColor = vec4(thermal(scene, uCurves, vSaturation), 1.0);
#else
    fragColor = vec4(clamp(scene.rgb, 0.0, 1.0), 1.0);
#endif
}
)";

} // namespace

// The GL context must still be current here if init() made the vertex array.
PostPass::~PostPass() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// The curve texture starts as the identity, so it has contents before any curves are baked.
bool PostPass::init() {
    if (!program(false, false)) return false;
    glGenVertexArrays(1, &emptyVao_);
    const auto identity = CurveTable::identity();
    curves_.upload(CurveTable::kSteps, 1, Texture::Format::Rgba, identity.data());
    return true;
}

// The two choices form the index: curves without the filter is 2, both together 3. One failed
// build stops further attempts for every choice, but programs already built are still returned, as
// that test comes first.
Shader* PostPass::program(bool edgeFilter, bool curves) {
    Shader& p = programs_[std::size_t((edgeFilter ? 1 : 0) + (curves ? 2 : 0))];
    if (p.valid()) return &p;
    if (failed_) return nullptr;
    std::string defines;
    if (edgeFilter) defines += "#define EDGE_FILTER\n";
    if (curves) defines += "#define CURVES\n";
    if (!p.build("present", kVertex, defines + ThermalLook::kGlsl + kFragment)) {
        failed_ = true;
        return nullptr;
    }
    p.use();
    p.set("uScene", 0);
    p.set("uCurves", 1);
    return &p;
}

void PostPass::draw(GLuint scene, int sceneWidth, int sceneHeight, int width, int height, const ColorCurves* c,
                    bool edgeFilter) {
    if (c) {
        std::vector<float> points;
        points.insert(points.end(), c->red.begin(), c->red.end());
        points.insert(points.end(), c->green.begin(), c->green.end());
        points.insert(points.end(), c->blue.begin(), c->blue.end());
        // Baking and uploading happen only when a point has moved. Saturation is left out of the
        // comparison because it goes in as a uniform.
        if (points != curvesBaked_) {
            const auto table = CurveTable::bake([&](int channel, float x) { return c->apply(channel, x); });
            curves_.upload(CurveTable::kSteps, 1, Texture::Format::Rgba, table.data());
            curvesBaked_ = std::move(points);
        }
    }
    Shader* program = this->program(edgeFilter, c != nullptr);
    // If the wanted program can't be built, the plain one still shows the scene, without filter or
    // curves.
    if (!program) program = this->program(false, false);
    if (!program) return;
    RenderTarget::bindScreen(width, height);
    // Depth, blending or culling left on by an earlier pass could drop or mix the triangle's
    // pixels. They aren't turned back on here, so whatever draws next has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene);
    curves_.bind(1);
    // A size of zero is raised to 1 to keep the texel finite.
    program->set("uSettings", Vec4(1.f / float(std::max(sceneWidth, 1)), 1.f / float(std::max(sceneHeight, 1)),
                                   edgeFilter ? 1.f : 0.f, c ? 1.f : 0.f));
    program->set("uSaturation", c ? c->saturation : 1.f);
    // A core profile draws nothing without a bound vertex array, even an empty one. The shader
    // makes the corners from gl_VertexID: (-1, -1), (3, -1) and (-1, 3), a triangle that reaches
    // past the screen and covers it all.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace tg
