#pragma once
// A picture on the CPU (RGBA, 8 bits a channel, rows top first) with its chain of smaller
// copies for mipmapping, and the few drawing strokes the generated textures are painted with.

#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace tg {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, const Vec4& fill = Vec4(0));

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    Vec4 at(int x, int y) const;
    void set(int x, int y, const Vec4& c);
    /// `c` over what is there, by `coverage` times c's alpha.
    void blend(int x, int y, const Vec4& c, float coverage);
    /// A smooth-edged filled ellipse centred on (cx, cy), radii rx, ry, turned by `angle` radians.
    void ellipse(float cx, float cy, float rx, float ry, float angle, const Vec4& c);
    /// A stroke from a to b whose width goes from w0 to w1, coloured from c0 to c1 along it.
    void stroke(Vec2 a, Vec2 b, float w0, float w1, const Vec4& c0, const Vec4& c1);

    /// Half the size, each pixel the mean of four (the last level is 1 x 1). With
    /// `keepCoverage`, alpha is scaled so the share of pixels at or above `alphaCut` stays as
    /// it was at full size: cut-out cards (grass, leaves) do not thin away in the distance.
    std::vector<Bitmap> mipChain(bool keepCoverage = false, float alphaCut = 0.5f) const&;
    /// The same, with this picture itself as the first level (no copy of a large map is made).
    std::vector<Bitmap> mipChain(bool keepCoverage = false, float alphaCut = 0.5f) &&;
    /// The share of pixels whose alpha reaches `cut`.
    float coverage(float cut) const;

private:
    Bitmap half() const;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace tg
