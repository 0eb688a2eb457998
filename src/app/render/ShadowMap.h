#pragma once
// The sun's shadow map for the near field: a depth picture of what stands around the eye
// (animals, the hunter, trees, rocks, the jeep) seen from the sun, square around a point a
// little ahead of the eye and snapped to its texels so shadow edges do not crawl as the eye
// turns. Receivers look themselves up in it (kGlsl); beyond its reach, and at the lowest
// quality where there is none, the ground's baked shade is all there is.

#include "app/render/Gl.h"
#include "platform/Math.h"

namespace tg {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Makes (or remakes at another size) the depth picture; false, logged, when refused.
    bool resize(int size);
    int size() const { return size_; }
    bool ready() const { return framebuffer_ != 0; }

    /// Fits the map around `eye` looking along `forward` for a reach of `reach` metres with
    /// the sun toward `towardSun`, binds it for drawing and clears it. Returns the matrix
    /// casters are drawn with (world to the map's clip space).
    Mat4 begin(const Vec3& eye, const Vec3& forward, const Vec3& towardSun, float reach);
    /// Back to drawing in colour (the caller binds its own target next).
    void end() const;
    /// World to the map's [0, 1] cube, for receivers (the frame's block holds it).
    const Mat4& receiverMatrix() const { return receiver_; }
    /// Binds the depth picture (comparison on) to texture unit `unit`.
    void bind(int unit) const;

    /// The fit alone, without GL: the caster matrix for a map of `size` texels.
    static Mat4 fit(const Vec3& eye, const Vec3& forward, const Vec3& towardSun, float reach, int size);

    /// For vertex shaders (after FrameUniforms::kVertexGlsl): shadowCoord(world), and
    /// sunVisibleAt(world), a one-tap look-up straight from the vertex shader. For fragment
    /// shaders (after FrameUniforms::kFragmentGlsl): sunVisible(coord). The number of taps
    /// comes from SHADOW_TAPS (0 leaves out the map entirely).
    static const char* const kVertexGlsl;
    static const char* const kFragmentGlsl;
    /// The texture unit every program reads the shadow map from.
    static constexpr int kUnit = 7;

private:
    void release();
    GLuint framebuffer_ = 0, depth_ = 0;
    int size_ = 0;
    Mat4 receiver_{1.f};
};

} // namespace tg
