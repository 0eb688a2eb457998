#pragma once
// What a bullet's strike and flight look like, worked out on the CPU as sprites the effects
// pass draws: a spray of blood and a red mist on flesh, a billow of dust and thrown clods on
// earth, stone chips, a spark and grey dust on rock, pale splinters on wood; a bullet in
// flight is a hot slug with a tracer fading behind it. The puffs are sized to read at 200 m
// through the scope (half a metre to a metre and a half across).
//
// Every effect is a fixed function of its age and a seed taken from its object, so the same
// shot always looks the same. The only thing kept from frame to frame is when each effect
// was first seen (in scaled game time: a bullet camera's slow motion slows the spray too).

#include "app/render/SceneView.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tg {

class HitEffects {
public:
    /// A soft round puff when head == tail; otherwise a streak from head to tail, `width`
    /// across, its alpha running from color.a at the head to `tailAlpha` at the tail.
    struct Sprite {
        Vec3 head{0, 0, 0}, tail{0, 0, 0};
        float width = 0.1f;
        Vec4 color{1, 1, 1, 1};
        float tailAlpha = 1.f;
        float glow = 0.f;  // 1: gives its own light, unshaded
    };

    /// Seconds an effect shows.
    static constexpr float kLife = 2.5f;

    /// Reads this frame's effects and bullets from `view` and makes their sprites, farthest
    /// from the eye first (they are blended over each other in that order).
    void update(const WorldView& view);
    const std::vector<Sprite>& sprites() const { return sprites_; }
    /// Effects being tracked (those seen last frame).
    std::size_t tracked() const { return born_.size(); }

    /// The sprites of one strike on `surface` at `at`, `age` seconds old, facing out along
    /// `out` (unit), with the look chosen by `seed`.
    static void strike(Surface surface, std::uint32_t seed, const Vec3& at, const Vec3& out, float age,
                       std::vector<Sprite>& sprites);
    /// The slug and tracer of a bullet at `at` flying with `velocity`, seen from `eye` looking
    /// along `viewForward`: the tracer never reaches behind the eye.
    static void tracer(const Vec3& at, const Vec3& velocity, const Vec3& eye, const Vec3& viewForward,
                       std::vector<Sprite>& sprites);

private:
    /// When each effect was first seen, by id. A handful are alive at once, so plain lists
    /// searched in full do, and they keep their room: a frame with effects allocates nothing.
    using Births = std::vector<std::pair<std::uint64_t, double>>;
    Births born_;
    Births seen_;  // this frame's, swapped in
    std::vector<Sprite> sprites_;
};

} // namespace tg
