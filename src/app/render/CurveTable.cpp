/*
 * Samples a colour curve into texture bytes; the identity table goes through the same sampling.
 */
#include "app/render/CurveTable.h"

#include <algorithm>
#include <cmath>

namespace tg {

std::array<std::uint8_t, CurveTable::kSteps * 4> CurveTable::bake(const Curve& curve) {
    std::array<std::uint8_t, kSteps * 4> bytes{};
    for (int i = 0; i < kSteps; ++i) {
        // Dividing by 255 puts the last texel at exactly 1.
        const float x = float(i) / float(kSteps - 1);
        for (int c = 0; c < 3; ++c)
            bytes[std::size_t(4 * i + c)] = std::uint8_t(std::lround(std::clamp(curve(c, x), 0.f, 1.f) * 255.f));
        bytes[std::size_t(4 * i + 3)] = 255;
    }
    return bytes;
}

// Texel i samples i / 255, which rounds back to byte i.
std::array<std::uint8_t, CurveTable::kSteps * 4> CurveTable::identity() {
    return bake([](int, float x) { return x; });
}

} // namespace tg
