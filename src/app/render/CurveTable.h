#pragma once
// The colour-curves pass reads its curves from a 256 x 1 texture: each channel's curve
// sampled at 256 steps. This bakes that texture's bytes from any curve.

#include <array>
#include <cstdint>
#include <functional>

namespace tg {

class CurveTable {
public:
    static constexpr int kSteps = 256;
    using Curve = std::function<float(int channel, float value)>;

    /// RGBA bytes of the table: texel i holds curve(c, i / 255) for channels 0 (red), 1 (green)
    /// and 2 (blue), clamped to 0..1; alpha is 255.
    static std::array<std::uint8_t, kSteps * 4> bake(const Curve& curve);
    /// The table that leaves every value as it is.
    static std::array<std::uint8_t, kSteps * 4> identity();
};

} // namespace tg
