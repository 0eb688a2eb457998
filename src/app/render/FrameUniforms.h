#pragma once
// The values every lit program of a frame shares, in one uniform block ("Frame", std140): the
// camera, the sun and sky light, the haze, the colour grade, the wind, the time and the shadow
// map's projection. Filled once a frame from the frame's lighting; the GLSL side is
// kVertexGlsl and kFragmentGlsl, which also hold the lighting functions every world shader uses.

#include "app/render/Gl.h"
#include "platform/Math.h"

#include <string>

namespace tg {

struct Lighting;

class FrameUniforms {
public:
    /// The block as the shaders see it; every member is 16-byte aligned, as std140 lays it out.
    struct Block {
        Mat4 viewProjection{1.f};
        Mat4 shadowMatrix{1.f};  // world to the shadow map's [0, 1] cube
        Vec4 eye{0};             // xyz the eye, w scaled game time (seconds)
        Vec4 sunDir{0, 1, 0, 0}; // xyz toward the sun, w how far the shadow map reaches (0: none)
        Vec4 sunColor{1};        // rgb the sun's light, w the exposure
        Vec4 skyAmbient{0};      // rgb, w the haze's density at its base
        Vec4 groundAmbient{0};   // rgb, w the haze's falloff with height
        Vec4 horizon{0};         // rgb, w the haze's base height
        Vec4 zenith{0};          // rgb, w share of the sky under cloud
        Vec4 grade{1, 1, 0, 0};  // saturation, contrast, the haze's sun glow, a shadow-map texel (uv)
        Vec4 tint{1};            // rgb the grade's tint, w the infrared pass's heat scale
        Vec4 wind{0};            // xy the wind's direction times its sway strength, z gusting, w unscaled time
    };

    FrameUniforms() = default;
    ~FrameUniforms();
    FrameUniforms(const FrameUniforms&) = delete;
    FrameUniforms& operator=(const FrameUniforms&) = delete;

    /// Uploads `block` and binds it for every program built by Shader.
    void upload(const Block& block);
    Block& block() { return block_; }
    const Block& block() const { return block_; }

    /// The frame's lighting as the block holds it (camera, shadow and time left as they are).
    static void setLighting(Block& b, const Lighting& l);

    /// For vertex shaders: the block's declaration and hemisphere(n), haze(world) (xyz its
    /// colour, w how much of it lies between the eye and `world`), toLinear(c), finishHere(c)
    /// (exposure, tone curve, display gamma and the grade) and passFinish(), which hands the
    /// grade on to the fragment shader.
    static const std::string kVertexGlsl;
    /// For fragment shaders: finish(linear), with the grade passFinish() handed on, and
    /// toLinear(c). Fragment shaders read no uniforms but their pictures: on a software
    /// rasteriser each uniform read costs every pixel as much as a few dozen sums, a flat
    /// value from the vertex shader next to nothing.
    static const std::string kFragmentGlsl;

private:
    GLuint buffer_ = 0;
    Block block_;
};

} // namespace tg
