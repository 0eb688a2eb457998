#pragma once
// Draws the hit effects' and tracers' sprites (HitEffects) over the opaque world: soft round
// puffs that turn to face the eye and streaks that turn about their own line, blended in the
// order given, tested against the world's depth but not written to it. Shaded by the light
// of the frame unless they glow; the picture's alpha (its warmth for infrared) is kept.

#include "app/render/Gl.h"
#include "app/render/HitEffects.h"
#include "app/render/Shader.h"

#include <vector>

namespace tg {

class EffectsPass {
public:
    EffectsPass() = default;
    ~EffectsPass();
    EffectsPass(const EffectsPass&) = delete;
    EffectsPass& operator=(const EffectsPass&) = delete;

    bool init();
    /// `shade` scales what does not glow: the sun and sky's light on a puff of dust.
    void draw(const std::vector<HitEffects::Sprite>& sprites, const Mat4& viewProjection, const Vec3& eye,
              const Quat& eyeRotation, const Vec3& shade);
    /// Triangles sent by the last draw.
    int triangles() const { return triangles_; }

private:
    struct EffectVertex {
        Vec3 position;
        Vec2 corner;  // -1..1 across the sprite; its distance from 0 fades the edge
        Vec4 color;
        float glow;
    };
    Shader shader_;
    GLuint vao_ = 0, buffer_ = 0;
    std::vector<EffectVertex> vertices_;
    int triangles_ = 0;
};

} // namespace tg
