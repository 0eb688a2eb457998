// Hit effects and tracers as sprites: what each surface throws up, sized to be seen through the
// scope at 200 m, how long it lasts, and how the picture keeps an effect's age.

#include "app/render/HitEffects.h"
#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace tg::test {
namespace {

using Sprite = HitEffects::Sprite;

std::vector<Sprite> strikeAt(Surface s, float age, std::uint32_t seed = 7) {
    std::vector<Sprite> out;
    HitEffects::strike(s, seed, Vec3(0, 1, 0), Vec3(0, 0, -1), age, out);
    return out;
}

/// The sprites in a fixed order, so sets made in different orders compare.
std::vector<Sprite> ordered(std::vector<Sprite> v) {
    std::sort(v.begin(), v.end(), [](const Sprite& a, const Sprite& b) {
        return std::tie(a.head.x, a.head.y, a.head.z, a.width) < std::tie(b.head.x, b.head.y, b.head.z, b.width);
    });
    return v;
}

bool same(const std::vector<Sprite>& a, const std::vector<Sprite>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].head != b[i].head || a[i].tail != b[i].tail || a[i].width != b[i].width || a[i].color != b[i].color) return false;
    return true;
}

TEST(HitEffects, EachSurfaceThrowsUpItsOwnBigEnoughToSeeAt200Metres) {
    struct Case {
        Surface surface;
        const char* what;
        bool (*colour)(const Vec4&);
        bool spark, splinters;
    };
    const Case cases[] = {
        {Surface::Flesh, "blood", [](const Vec4& c) { return c.r > 3.f * c.g && c.r > 3.f * c.b; }, false, false},
        {Surface::Earth, "dust", [](const Vec4& c) { return c.r > c.g && c.g > c.b && c.b > 0.25f; }, false, false},
        {Surface::Rock, "stone", [](const Vec4& c) { return std::abs(c.r - c.b) < 0.1f && c.g > 0.3f; }, true, false},
        {Surface::Wood, "wood", [](const Vec4& c) { return c.r > c.b + 0.15f && c.g > 0.4f; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto young = strikeAt(c.surface, 0.02f), grown = strikeAt(c.surface, 0.2f);
        // A puff half a metre across or more within a fifth of a second: about 15 pixels at
        // 200 m through an 8x scope on a 720-line screen.
        const Sprite* widest = nullptr;
        for (const Sprite& s : grown)
            if (s.head == s.tail && s.glow == 0.f && (!widest || s.width > widest->width)) widest = &s;
        ASSERT_NE(widest, nullptr);
        EXPECT_GE(widest->width, 0.5f);
        const Vec4 puff = widest->color;
        EXPECT_TRUE(c.colour(puff)) << puff.r << " " << puff.g << " " << puff.b;
        const bool sparkYoung = std::any_of(young.begin(), young.end(), [](const Sprite& s) { return s.glow > 0.f; });
        const bool sparkLater = std::any_of(grown.begin(), grown.end(), [](const Sprite& s) { return s.glow > 0.f; });
        EXPECT_EQ(sparkYoung, c.spark);
        EXPECT_FALSE(sparkLater);
        const bool streaks = std::any_of(grown.begin(), grown.end(), [](const Sprite& s) { return s.head != s.tail; });
        EXPECT_EQ(streaks, c.splinters);
        EXPECT_TRUE(same(grown, strikeAt(c.surface, 0.2f))) << "the same shot looks the same";
        EXPECT_FALSE(same(grown, strikeAt(c.surface, 0.2f, 8))) << "another shot differs";
        EXPECT_TRUE(strikeAt(c.surface, HitEffects::kLife + 0.01f).empty());
        EXPECT_TRUE(strikeAt(c.surface, -0.01f).empty());
    }
    // Earth's clods come down where they were thrown up, not through the ground.
    for (const Sprite& s : strikeAt(Surface::Earth, 1.f)) EXPECT_GE(s.head.y, 1.f - 0.05f - 1e-4f);
}

TEST(HitEffects, ATracerTrailsTheBulletButNeverReachesBehindTheEye) {
    std::vector<Sprite> out;
    // Seen from the side: a long streak behind the slug.
    HitEffects::tracer(Vec3(0, 1, 50), Vec3(0, 0, 800), Vec3(10, 1, 40), Vec3(-1, 0, 0), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].head, Vec3(0, 1, 50));
    EXPECT_NEAR(glm::length(out[0].tail - out[0].head), 24.f, 1e-3f);
    EXPECT_LT(out[0].tail.z, 50.f);
    EXPECT_EQ(out[0].tailAlpha, 0.f);
    EXPECT_EQ(out[1].head, out[1].tail);  // the slug
    // From just behind, as the bullet camera rides: the tail stops in front of the eye.
    out.clear();
    HitEffects::tracer(Vec3(0, 1, 50), Vec3(0, 0, 200), Vec3(0, 1.25f, 48.4f), Vec3(0, 0, 1), out);
    ASSERT_FALSE(out.empty());
    for (const Sprite& s : out) EXPECT_GT(s.tail.z, 48.4f);
}

TEST(HitEffects, AnEffectAgesFromWhenItWasFirstSeenAndIsForgottenWhenGone) {
    HitEffects hits;
    WorldView v;
    v.eye = Vec3(0, 1.6f, -50);
    v.effects = {{42, Surface::Earth, Vec3(0, 0, 0), Quat(1, 0, 0, 0)}, {43, Surface::Rock, Vec3(0, 0, 30), Quat(1, 0, 0, 0)}};
    v.time = 10.0;
    hits.update(v);
    EXPECT_EQ(hits.tracked(), 2u);
    v.time = 10.5;
    v.effects.pop_back();
    hits.update(v);
    EXPECT_EQ(hits.tracked(), 1u);  // the rock's is gone
    std::vector<Sprite> expected;
    HitEffects::strike(Surface::Earth, std::uint32_t(42u * 2654435761u), Vec3(0), Vec3(0, 0, 1), 0.5f, expected);
    EXPECT_TRUE(same(ordered(hits.sprites()), ordered(expected))) << "half a second old";
    // Farthest from the eye first, as they are blended.
    const auto& s = hits.sprites();
    for (std::size_t i = 1; i < s.size(); ++i)
        EXPECT_GE(glm::length(s[i - 1].head - v.eye), glm::length(s[i].head - v.eye) - 1e-4f);
    // The same id seen again after it was gone starts afresh.
    v.effects.push_back({43, Surface::Rock, Vec3(0, 0, 30), Quat(1, 0, 0, 0)});
    v.time = 11.0;
    hits.update(v);
    expected.clear();
    HitEffects::strike(Surface::Earth, std::uint32_t(42u * 2654435761u), Vec3(0), Vec3(0, 0, 1), 1.f, expected);
    HitEffects::strike(Surface::Rock, std::uint32_t(43u * 2654435761u), Vec3(0, 0, 30), Vec3(0, 0, 1), 0.f, expected);
    EXPECT_TRUE(same(ordered(hits.sprites()), ordered(expected)));
    // Frames of the same effects growing older make nothing new (once the lists the picture
    // swaps between have both held two).
    if (!allocationsCounted()) return;
    v.time += 1.0 / 60.0;
    hits.update(v);
    const unsigned long long before = allocationsMade();
    for (int i = 0; i < 60; ++i) {
        v.time += 1.0 / 60.0;
        hits.update(v);
    }
    EXPECT_EQ(allocationsMade() - before, 0u) << "allocations in 60 frames of two effects";
}

} // namespace
} // namespace tg::test
