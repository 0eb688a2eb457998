/*
 * Keeps a depth picture of the world as the sun sees it, and the GLSL that reads it back as
 * sunlight. resize() has to succeed before begin(), which fits a square of ground around the eye,
 * clears the map and returns the matrix to draw casters with. After end(), bind() offers the depth
 * texture to shaders, and receiver_ holds the matrix from world to map coordinates.
 */
#include "app/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace tg {

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    framebuffer_ = depth_ = 0;
    size_ = 0;
}

bool ShadowMap::resize(int size) {
    // Asking for the present size costs nothing. Any other size frees the old map first, so zero
    // or less both drops the map and returns false.
    if (size == size_ && framebuffer_) return true;
    release();
    if (size <= 0) return false;
    depth_ = Gl::makeTargetTexture(GL_DEPTH_COMPONENT24, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    // Makes a sampler2DShadow lookup return the result of a depth comparison instead of the stored
    // depth. It acts on the bound texture, so makeTargetTexture() has to leave the new one bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (!Gl::framebufferComplete("Shadow map of " + std::to_string(size) + " texels", "; shadows are off")) {
        release();
        return false;
    }
    size_ = size;
    return true;
}

// Builds the sun's orthographic matrix over a square 2 * `reach` wide. `towardSun` must not be
// zero, as it is normalised.
Mat4 ShadowMap::fit(const Vec3& eye, const Vec3& forward, const Vec3& towardSun, float reach, int size) {
    reach = std::max(reach, 1.f);
    Vec3 flat(forward.x, 0, forward.z);
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0, 0, 1);
    // Most of what casts a shadow the player sees lies ahead; the square is pushed forward.
    const Vec3 centre = eye + flat * (reach * 0.45f);
    Vec3 sun = glm::normalize(towardSun);
    // A sun at or below the horizon is lifted, to about 4.6 degrees from level, so its rays still
    // come down onto the ground.
    if (sun.y < 0.08f) sun = glm::normalize(Vec3(sun.x, 0.08f, sun.z));
    // lookAt() breaks down when up is parallel to the view, so a sun nearly overhead uses +Z.
    const Vec3 up = std::abs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The sun's view turns about the world's origin and never moves with the eye; the square
    // is placed in it at the eye's spot snapped to whole texels, so edges stay put as the eye moves.
    const Mat4 view = glm::lookAt(Vec3(0), -sun, up);
    const Vec4 c = view * Vec4(centre, 1.f);
    // World width of one texel. A reach of 64 at size 1024 gives 0.125, so a centre at 10.3 snaps
    // to 10.25.
    const float texel = 2.f * reach / float(std::max(size, 1));
    const float x = std::floor(c.x / texel) * texel, y = std::floor(c.y / texel) * texel;
    // Depth is centred on the square, so a reach of 64 takes in casters up to 228 units either way
    // along the sun's rays.
    const float depth = reach * 4.f + 200.f;
    const float along = -c.z;  // the centre's distance down the sun's view
    const Mat4 projection = glm::ortho(x - reach, x + reach, y - reach, y + reach, along - depth * 0.5f, along + depth * 0.5f);
    return projection * view;
}

Mat4 ShadowMap::begin(const Vec3& eye, const Vec3& forward, const Vec3& towardSun, float reach) {
    const Mat4 m = fit(eye, forward, towardSun, reach, size_);
    // Clip space runs from -1 to 1 but texture lookups and stored depth from 0 to 1, so receivers
    // need this halving and shift; casters are drawn with the plain matrix.
    const Mat4 toUnit = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    receiver_ = toUnit * m;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // glClear() obeys the depth mask, so writing has to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Leaf cards and grass are two-sided; slope-scaled offset keeps surfaces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    return m;
}

// Undoes only the offset and the framebuffer. Viewport, culling, blending and depth function stay
// as begin() left them, so the next pass must set what it needs.
void ShadowMap::end() const {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::bind(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, depth_);
    // Leaves unit 0 active, so a later glBindTexture() does not replace the shadow map on its own
    // unit.
    glActiveTexture(GL_TEXTURE0);
}

// Expects uSunDir, uShadowMatrix and uEye to be declared ahead of it. The weight fades over the
// last quarter of the reach in uSunDir.w: with 100 it is 1 up to 75, 0.5 at 87.5 and 0 at 100. The
// small amount taken off the depth keeps a surface from shading itself.
const char* const ShadowMap::kVertexGlsl = R"(
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 0
#endif
// xyz where a world point falls in the map, w how much the map counts there (1 near the eye,
// fading to 0 at its reach, where the ground's baked shade takes over).
vec4 shadowCoord(vec3 world) {
    if (uSunDir.w <= 0.0) return vec4(0.0);
    vec4 s = uShadowMatrix * vec4(world, 1.0);
    float d = length(world.xz - uEye.xz);
    return vec4(s.xyz, clamp((uSunDir.w - d) / (uSunDir.w * 0.25), 0.0, 1.0));
}
#if SHADOW_TAPS > 0
uniform sampler2DShadow uShadowMap;
#endif
// The map read straight from a vertex shader, one tap (grass cards and leaves are lit at their corners).
float sunVisibleAt(vec3 world) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec4 s = shadowCoord(world);
    if (s.w <= 0.0) return 1.0;
    return mix(1.0, texture(uShadowMap, vec3(s.xy, s.z - 0.0012)), s.w);
#endif
}
)";

// From four taps up, four comparisons around the point are averaged, spread by fGrade.w, which
// softens the edge; below that one is read. The weight then blends toward full sun: half lit at
// weight 0.5 gives 0.75.
const char* const ShadowMap::kFragmentGlsl = R"(
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 0
#endif
#if SHADOW_TAPS > 0
uniform sampler2DShadow uShadowMap;
#endif
// How much sun reaches a point whose shadowCoord is `s` (1 beyond the map's reach).
float sunVisible(vec4 s) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    if (s.w <= 0.0) return 1.0;
    vec3 at = vec3(s.xy, s.z - 0.0008);
#if SHADOW_TAPS >= 4
    vec2 t = vec2(fGrade.w);
    float lit = 0.25 * (texture(uShadowMap, at + vec3(-0.6 * t.x, -1.4 * t.y, 0.0)) +
                        texture(uShadowMap, at + vec3(1.4 * t.x, -0.6 * t.y, 0.0)) +
                        texture(uShadowMap, at + vec3(0.6 * t.x, 1.4 * t.y, 0.0)) +
                        texture(uShadowMap, at + vec3(-1.4 * t.x, 0.6 * t.y, 0.0)));
#else
    float lit = texture(uShadowMap, at);
#endif
    return mix(1.0, lit, s.w);
#endif
}
)";

} // namespace tg
