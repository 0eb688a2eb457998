// The soft overlays drawn as shaded triangles must look like the pictures they stand in for:
// the same cover everywhere (within a few steps in 255), nothing where the view must show,
// and nothing outside the box they were asked to fill.

#include "app/render/ShadeMesh.h"
#include "app/render/Sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace tg {
namespace {

/// The cover the rasteriser gives `p`: its triangle's corner alphas blended by where it lies;
/// none when no triangle holds it.
std::optional<float> coverAt(const ShadeMesh& mesh, Vec2 p) {
    const auto& c = mesh.corners;
    for (std::size_t i = 0; i + 2 < c.size(); i += 3) {
        const Vec2 a = c[i].position, b = c[i + 1].position, d = c[i + 2].position;
        const float area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-6f) continue;
        const float wb = ((p.x - a.x) * (d.y - a.y) - (d.x - a.x) * (p.y - a.y)) / area;
        const float wd = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
        const float wa = 1.f - wb - wd;
        if (wa < -1e-4f || wb < -1e-4f || wd < -1e-4f) continue;
        return wa * c[i].color.a + wb * c[i + 1].color.a + wd * c[i + 2].color.a;
    }
    return std::nullopt;
}

struct Worst {
    float error = 0.f;
    int uncoveredButShaded = 0;
};

/// Compares the mesh with `want` (the picture's cover at u, v in -1..1 over `box`) at every
/// fourth pixel of the box.
Worst compare(const ShadeMesh& mesh, const ScreenRect& box, const std::function<float(float, float)>& want) {
    Worst w;
    for (float y = box.y + 0.5f; y < box.y + box.h; y += 4.f)
        for (float x = box.x + 0.5f; x < box.x + box.w; x += 4.f) {
            const float u = (x - box.x) / box.w * 2.f - 1.f, v = (y - box.y) / box.h * 2.f - 1.f;
            const float expected = want(u, v);
            const std::optional<float> got = coverAt(mesh, {x, y});
            if (!got && expected > 1.f / 255.f) ++w.uncoveredButShaded;
            w.error = std::max(w.error, std::abs(got.value_or(0.f) - expected));
        }
    return w;
}

bool inside(const ShadeMesh& mesh, const ScreenRect& box) {
    return std::all_of(mesh.corners.begin(), mesh.corners.end(), [&](const ShadeVertex& c) {
        return c.position.x >= box.x - 0.01f && c.position.x <= box.x + box.w + 0.01f && c.position.y >= box.y - 0.01f &&
               c.position.y <= box.y + box.h + 0.01f;
    });
}

TEST(ShadeMesh, TheScopeMaskMatchesItsPictureAndLeavesTheWindowOpen) {
    for (float side : {720.f, 240.f, 2160.f}) {
        const ScreenRect lens{280.f, 0.f, side, side};
        ShadeMesh mesh;
        mesh.lensMask(lens, {0, 0, 0, 1});
        ASSERT_FALSE(mesh.corners.empty());
        EXPECT_TRUE(inside(mesh, lens)) << side;
        const float pixel = 2.f / side;
        const Worst w = compare(mesh, lens, [&](float u, float v) { return Sprites::scopeMaskAlpha(std::hypot(u, v), pixel); });
        // Where the cover climbs steepest (the rim and the window's edge, a few pixels each) the
        // straight runs between rings stray most.
        EXPECT_LT(w.error, 0.07f) << "lens of " << side << " px";
        EXPECT_EQ(w.uncoveredButShaded, 0) << side;
        // The middle of the window, where the player aims, has no triangle at all.
        const Vec2 centre(lens.x + side * 0.5f, lens.y + side * 0.5f);
        for (Vec2 d : {Vec2(0, 0), Vec2(0.55f, 0), Vec2(0, -0.55f), Vec2(0.38f, 0.38f)})
            EXPECT_FALSE(coverAt(mesh, centre + d * (side * 0.5f))) << side;
        EXPECT_FLOAT_EQ(*coverAt(mesh, {lens.x + 1.f, lens.y + 1.f}), 1.f);  // black in the corners
    }
}

TEST(ShadeMesh, TheHurtFlashMatchesItsPictureAndKeepsTheMiddleClear) {
    const ScreenRect screen{0.f, 0.f, 1280.f, 720.f};
    ShadeMesh mesh;
    mesh.vignette(screen, {0.7f, 0.05f, 0.03f, 0.5f});
    EXPECT_TRUE(inside(mesh, screen));
    const Worst w = compare(mesh, screen, [](float u, float v) { return 0.5f * Sprites::vignetteAlpha(u, v); });
    EXPECT_LT(w.error, 0.025f);
    EXPECT_EQ(w.uncoveredButShaded, 0);
    EXPECT_FALSE(coverAt(mesh, {640.f, 360.f}));
    EXPECT_NEAR(*coverAt(mesh, {1.f, 1.f}), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(mesh.corners.front().color.r, 0.7f);  // the tint carries the colour
}

TEST(ShadeMesh, AnEmptyBoxMakesNothing) {
    ShadeMesh mesh;
    mesh.lensMask({10, 10, 0, 0}, {0, 0, 0, 1});
    mesh.vignette({10, 10, -5, 20}, {1, 0, 0, 1});
    EXPECT_TRUE(mesh.corners.empty());
}

} // namespace
} // namespace tg
