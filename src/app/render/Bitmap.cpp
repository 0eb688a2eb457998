/*
 * Paints into and shrinks an RGBA byte picture held in one row-by-row array. Both shapes walk the
 * pixels of a padded bounding box, work out a coverage for each pixel centre and hand it to
 * blend(), which clips to the picture and composites. mipChain() halves the last level until it is
 * 1 x 1, optionally rescaling each level's alpha so that coverage() stays near the full-size
 * share. Colours are kept unmultiplied by alpha, so averaging and blending both weight by alpha
 * and divide it out again.
 */
#include "app/render/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tg {

namespace {
// Rounds to the nearest step, so 0.5 becomes 127.5 + 0.5 = 128; out-of-range values are clamped
// before the cast.
std::uint8_t byte(float v) { return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
} // namespace

// Sizes below 1 are raised to 1, so only a default-constructed or moved-from picture is empty.
Bitmap::Bitmap(int width, int height, const Vec4& fill) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    pixels_.resize(std::size_t(width_) * std::size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) set(x, y, fill);
}

// No bounds check here or in set(): x and y must lie inside the picture.
Vec4 Bitmap::at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
    return Vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.f;
}

void Bitmap::set(int x, int y, const Vec4& c) {
    const std::size_t i = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
    pixels_[i] = byte(c.r);
    pixels_[i + 1] = byte(c.g);
    pixels_[i + 2] = byte(c.b);
    pixels_[i + 3] = byte(c.a);
}

void Bitmap::blend(int x, int y, const Vec4& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(coverage * c.a, 0.f, 1.f);
    if (a <= 0.f) return;
    const Vec4 d = at(x, y);
    // Half-opaque paint over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75, with the new colour
    // weighing 0.5 / 0.75, two thirds.
    const float outA = a + d.a * (1.f - a);
    const Vec3 rgb = outA > 0.f ? (Vec3(c) * a + Vec3(d) * d.a * (1.f - a)) / outA : Vec3(c);
    set(x, y, Vec4(rgb, outA));
}

void Bitmap::ellipse(float cx, float cy, float rx, float ry, float angle, const Vec4& c) {
    const float r = std::max(rx, ry) + 1.f;
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            // Measured from the pixel's centre, then turned into the ellipse's own axes and scaled
            // so that d is 1 on the rim.
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float u = (dx * ca + dy * sa) / std::max(rx, 0.01f), v = (-dx * sa + dy * ca) / std::max(ry, 0.01f);
            const float d = std::sqrt(u * u + v * v);
            // One pixel of soft edge, measured in the smaller radius.
            const float edge = 1.f / std::max(std::min(rx, ry), 0.5f);
            // Fades inward from the rim: with both radii 10, edge is 0.1, so d = 0.95 gives half
            // coverage.
            blend(x, y, c, std::clamp((1.f - d) / edge, 0.f, 1.f));
        }
}

void Bitmap::stroke(Vec2 a, Vec2 b, float w0, float w1, const Vec4& c0, const Vec4& c1) {
    const Vec2 ab = b - a;
    // The floor keeps the division below finite when a equals b; t is then 0 and the stroke is a
    // round dot of width w0.
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    const float r = std::max(w0, w1) * 0.5f + 1.f;
    const int x0 = int(std::floor(std::min(a.x, b.x) - r)), x1 = int(std::ceil(std::max(a.x, b.x) + r));
    const int y0 = int(std::floor(std::min(a.y, b.y) - r)), y1 = int(std::ceil(std::max(a.y, b.y) + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
            const float d = glm::length(p - (a + ab * t));
            const float half = (w0 + (w1 - w0) * t) * 0.5f;
            // Coverage is one half on the stroke's edge. Strokes thinner than 0.7 pixel are also
            // dimmed: width 0.4 gives a factor of 0.7.
            const float cover = std::clamp(half + 0.5f - d, 0.f, 1.f) * std::min(1.f, half * 2.f + 0.3f);
            blend(x, y, glm::mix(c0, c1, t), cover);
        }
}

Bitmap Bitmap::half() const {
    const int w = std::max(width_ / 2, 1), h = std::max(height_ / 2, 1);
    Bitmap out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(2 * x, width_ - 1), sy = std::min(2 * y, height_ - 1);
            // Clamping repeats the only row or column of a picture one pixel thin; an odd last
            // column of a wider one is left out (5 wide reads columns 0 to 3).
            const int tx = std::min(sx + 1, width_ - 1), ty = std::min(sy + 1, height_ - 1);
            const Vec4 p[4] = {at(sx, sy), at(tx, sy), at(sx, ty), at(tx, ty)};
            // Colour weighted by alpha, so a card's transparent background does not darken its edges.
            float a = 0.f;
            Vec3 rgb(0);
            for (const Vec4& q : p) {
                rgb += Vec3(q) * q.a;
                a += q.a;
            }
            // Used when all four pixels are transparent, where dividing by a would fail.
            const Vec3 plain = (Vec3(p[0]) + Vec3(p[1]) + Vec3(p[2]) + Vec3(p[3])) * 0.25f;
            out.set(x, y, Vec4(a > 1e-4f ? rgb / a : plain, a * 0.25f));
        }
    return out;
}

float Bitmap::coverage(float cut) const {
    if (empty()) return 0.f;
    std::size_t n = 0;
    // The cut is rounded as stored alphas are, so the comparison is exact in bytes: 0.5 means 128
    // and up.
    const auto limit = byte(cut);
    for (std::size_t i = 3; i < pixels_.size(); i += 4) n += pixels_[i] >= limit ? 1 : 0;
    return float(n) / float(pixels_.size() / 4);
}

std::vector<Bitmap> Bitmap::mipChain(bool keepCoverage, float alphaCut) const& {
    return Bitmap(*this).mipChain(keepCoverage, alphaCut);
}

std::vector<Bitmap> Bitmap::mipChain(bool keepCoverage, float alphaCut) && {
    // Must be measured before the move below takes the pixels.
    const float wanted = keepCoverage ? coverage(alphaCut) : 0.f;
    std::vector<Bitmap> chain;
    chain.push_back(std::move(*this));
    while (chain.back().width() > 1 || chain.back().height() > 1) {
        Bitmap next = chain.back().half();
        // With nothing past the cut at full size, the search would drive the scale toward 0 and
        // wipe out the alpha, so it is skipped.
        if (keepCoverage && wanted > 0.f) {
            // Find the alpha scale that keeps the share of pixels past the cut (bisection).
            float lo = 0.f, hi = 8.f;
            // Each trial scales this untouched copy, so the trial scales do not compound.
            const Bitmap base = next;
            for (int i = 0; i < 12; ++i) {
                const float mid = 0.5f * (lo + hi);
                next = base;
                for (std::size_t k = 3; k < next.pixels_.size(); k += 4)
                    next.pixels_[k] = byte(float(base.pixels_[k]) / 255.f * mid);
                (next.coverage(alphaCut) < wanted ? lo : hi) = mid;
            }
            // The last trial may have fallen short, so the level is redone with hi, the smallest
            // scale found to reach the share (or 8 if none did).
            next = base;
            for (std::size_t k = 3; k < next.pixels_.size(); k += 4)
                next.pixels_[k] = byte(float(base.pixels_[k]) / 255.f * hi);
        }
        chain.push_back(std::move(next));
    }
    return chain;
}

} // namespace tg
