#include "app/render/ShadeMesh.h"

#include "app/render/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tg {

namespace {

constexpr float kTau = 6.28318531f;

/// Radii (in halves of the lens square) where the mask's cover bends, from where its shade
/// begins through the rim; between them it runs nearly straight. The window's edge follows.
constexpr std::array<float, 8> kLensRings{0.62f, 0.72f, 0.82f, 0.89f, 0.89625f, 0.9025f, 0.90875f, 0.915f};

/// Cells of the hurt flash's grid across and up: its cover is smooth enough that corners this
/// far apart follow it to within a few steps in 255.
constexpr int kFlashColumns = 16, kFlashRows = 10;

Vec4 faded(Vec4 c, float cover) {
    c.a *= cover;
    return c;
}

} // namespace

void ShadeMesh::triangle(const ShadeVertex& a, const ShadeVertex& b, const ShadeVertex& c) {
    corners.insert(corners.end(), {a, b, c});
}

void ShadeMesh::lensMask(const ScreenRect& lens, const Vec4& color) {
    const float half = std::min(lens.w, lens.h) * 0.5f;
    if (half <= 0.f) return;
    const Vec2 centre(lens.x + lens.w * 0.5f, lens.y + lens.h * 0.5f);
    const float pixel = 1.f / half;
    // Enough sides that the rim and the window's edge stray from circles by a fifth of a pixel
    // at most (a side's middle falls short of the circle by r (1 - cos(pi / sides))).
    const int sides = std::clamp(int(std::ceil(3.1416f * std::sqrt(half / (2.f * 0.2f)) / 8.f)) * 8, 32, 512);
    std::vector<float> rings(kLensRings.begin(), kLensRings.end());
    for (float r : {Sprites::kLensWindow, Sprites::kLensWindow + pixel, Sprites::kLensWindow + 2.f * pixel})
        if (r > rings.back()) rings.push_back(r);
    auto corner = [&](float angle, float r) {
        const Vec2 dir(std::cos(angle), std::sin(angle));
        return ShadeVertex{centre + dir * (r * half), faded(color, Sprites::scopeMaskAlpha(r, pixel))};
    };
    // Beyond the last ring the cover is whole, out to the square's sides.
    auto side = [&](float angle) {
        const Vec2 dir(std::cos(angle), std::sin(angle));
        return ShadeVertex{centre + dir * (half / std::max(std::abs(dir.x), std::abs(dir.y))), color};
    };
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * float(i) / float(sides), a1 = kTau * float(i + 1) / float(sides);
        for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
            const ShadeVertex p = corner(a0, rings[k]), q = corner(a1, rings[k]);
            const ShadeVertex r = corner(a1, rings[k + 1]), s = corner(a0, rings[k + 1]);
            triangle(p, q, r);
            triangle(p, r, s);
        }
        const ShadeVertex p = corner(a0, rings.back()), q = corner(a1, rings.back());
        triangle(p, q, side(a1));
        triangle(p, side(a1), side(a0));
    }
}

void ShadeMesh::vignette(const ScreenRect& r, const Vec4& color) {
    if (r.w <= 0.f || r.h <= 0.f) return;
    auto at = [&](int i, int j) {
        const float u = float(i) / float(kFlashColumns) * 2.f - 1.f, v = float(j) / float(kFlashRows) * 2.f - 1.f;
        return ShadeVertex{{r.x + (u + 1.f) * 0.5f * r.w, r.y + (v + 1.f) * 0.5f * r.h},
                           faded(color, Sprites::vignetteAlpha(u, v))};
    };
    for (int j = 0; j < kFlashRows; ++j)
        for (int i = 0; i < kFlashColumns; ++i) {
            const ShadeVertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (std::max({a.color.a, b.color.a, c.color.a, d.color.a}) <= 0.f) continue;  // the clear middle
            triangle(a, b, c);
            triangle(a, c, d);
        }
}

} // namespace tg
