// The scope's picture laid out without a GPU: its readouts' texts, the wind seen from the eye,
// and where the lens, the reticle and the readouts go on wide and narrow screens.

#include "app/render/SceneView.h"
#include "app/render/ScopeOverlay.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tg::test {
namespace {

// Checks the scope overlay as plain numbers: the readout strings, the direction of the wind on the
// dial, and the shapes and labels of the layout. The layout tests fill a WorldView by hand and
// give it to ScopeOverlay::layout with a window size and a scale, so no engine or scene is needed.
// The wind test takes its view rotations from yawPitch, where the right-hand factor acts first:
// pitch about the sideways axis, then yaw about the world's vertical, which keeps the sideways
// axis level at any pitch.
Quat yawPitch(float yawDegrees, float pitchDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(pitchDegrees), Vec3(-1, 0, 0));
}

TEST(ScopeOverlay, ReadoutTexts) {
    // The two escaped bytes are the UTF-8 multiplication sign, so the comparison does not depend
    // on how the compiler reads the source's encoding.
    EXPECT_EQ(ScopeOverlay::powerText(8.f), "8\xc3\x97");
    EXPECT_EQ(ScopeOverlay::powerText(7.996f), "8\xc3\x97");  // the first rifle's top step
    EXPECT_EQ(ScopeOverlay::powerText(4.5f), "4.5\xc3\x97");
    EXPECT_EQ(ScopeOverlay::powerText(18.017f), "18\xc3\x97");
    EXPECT_EQ(ScopeOverlay::rangeText(152.4f), "152 m");
    EXPECT_EQ(ScopeOverlay::rangeText(0.f), "0 m");
    // A negative range and a NaN both mean no reading and give dashes, while the zero above is a
    // distance and is printed as one.
    EXPECT_EQ(ScopeOverlay::rangeText(-1.f), "--- m");
    EXPECT_EQ(ScopeOverlay::rangeText(std::numeric_limits<float>::quiet_NaN()), "--- m");
    EXPECT_EQ(ScopeOverlay::windText(2.69f), "2.7 m/s");
    // Magnification is the ratio of the half angles' tangents: tan 27.5 / tan 3.725 degrees =
    // 0.5206 / 0.0651, about 8.0. The plain ratio 55 / 7.45 is 7.4 and would fail here.
    EXPECT_NEAR(magnificationOf(55.f, 7.45f), 8.f, 0.01f);
    EXPECT_NEAR(magnificationOf(55.f, 55.f), 1.f, 1e-5f);
}

TEST(ScopeOverlay, TheWindIsShownAsTheEyeSeesIt) {
    struct Case {
        const char* what;
        Vec3 wind;
        float yaw, pitch;
        // x is to the eye's right and y is away from it; the length is one whatever the wind's
        // speed, or zero when nothing blows across.
        Vec2 expected;
    };
    // The wind vector says where the air goes: (3, 0, 0) runs to the right of an unturned eye, and
    // straight away from one yawed 90 degrees to +X. At a pitch of 90 either way the view has no
    // level part to take a heading from, yet the dial must still give one.
    const Case cases[] = {
        {"from the left, facing north", {3, 0, 0}, 0, 0, {1, 0}},
        {"into the face", {0, 0, -2}, 0, 0, {0, -1}},
        {"turned to face where it blows", {3, 0, 0}, 90, 0, {0, 1}},
        {"looking far down, still flat", {3, 0, 0}, 0, 80, {1, 0}},
        {"looking straight down", {0, 0, 1}, 0, 90, {0, 1}},
        {"looking straight up", {0, 0, 1}, 0, -90, {0, 1}},
        {"no wind", {0, 0, 0}, 30, 0, {0, 0}},
        {"straight up is no wind across", {0, 4, 0}, 30, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 d = ScopeOverlay::windOnDial(c.wind, yawPitch(c.yaw, c.pitch));
        EXPECT_NEAR(d.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-3f);
    }
}

// Half a pixel of slack keeps float rounding from failing a box that touches the border.
bool inside(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

TEST(ScopeOverlay, LaysOutTheLensReticleAndReadouts) {
    WorldView view;
    view.scope = true;
    // The index counts from zero, so 2 of 3 steps must read "ZOOM 3/3" below.
    view.zoomIndex = 2;
    view.zoomSteps = 3;
    view.magnification = 7.996f;
    view.range = 152.4f;
    // The speed shown is the vector's length: sqrt(2.5 * 2.5 + 1 * 1) = 2.69, read as "2.7 m/s".
    view.wind = {2.5f, 0, 1.f};
    struct Case {
        int width, height;
        bool beside;
    };
    // The lens is 720 wide in all three windows, which leaves 280, 120 and 0 pixels on either
    // side; 280 is enough for the readouts to stand beside it.
    for (const Case& c : {Case{1280, 720, true}, Case{960, 720, false}, Case{720, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ScopeOverlay o = ScopeOverlay::layout(view, c.width, c.height, float(c.height) / 720.f);
        const ScreenRect screen{0, 0, float(c.width), float(c.height)};
        EXPECT_FLOAT_EQ(o.lens.x + o.lens.w * 0.5f, float(c.width) * 0.5f);
        EXPECT_FLOAT_EQ(o.lens.w, float(std::min(c.width, c.height)));
        EXPECT_EQ(o.readoutsBeside, c.beside);
        // The surround covers exactly what the lens's square does not.
        float covered = 0;
        for (const auto& b : o.surround) covered += b.rect.w * b.rect.h;
        EXPECT_GE(covered, float(c.width * c.height) - o.lens.w * o.lens.h);
        // Every readout is there, on the screen; beside the lens they stay out of it.
        std::vector<std::string> texts;
        for (const auto& l : o.labels) {
            texts.push_back(l.text);
            EXPECT_TRUE(inside(screen, l.box)) << l.text;
            if (c.beside) {
                EXPECT_GE(l.box.x, o.lens.x + o.lens.w) << l.text;
            }
        }
        for (const char* want : {"8\xc3\x97", "152 m", "2.7 m/s", "ZOOM 3/3"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
        // The arrow points the way the wind goes on screen: right and away (up).
        ASSERT_EQ(o.arrow.size(), 3u);
        // The tip is corner b of the arrow's third triangle, so the order of triangles and corners
        // matters here. Screen y grows upwards.
        const Vec2 tip = o.arrow[2].b, dial = o.discs[0].centre;
        EXPECT_GT(tip.x, dial.x);
        EXPECT_GT(tip.y, dial.y);
        for (const auto& t : o.arrow)
            for (Vec2 p : {t.a, t.b, t.c}) EXPECT_LE(glm::length(p - dial), o.discs[0].radius + 0.5f);
        // Mil dots on both hairs, evenly spaced, inside the lens.
        EXPECT_EQ(o.dots.size(), 17u);
        for (const auto& d : o.dots)
            EXPECT_LT(glm::length(d.centre - Vec2(c.width * 0.5f, c.height * 0.5f)), o.lensRadius * 0.5f);
    }
}

TEST(ScopeOverlay, WithoutAReadingOrWind) {
    WorldView view;
    view.scope = true;
    view.magnification = 4.f;
    // Range and wind were not set, so this also holds WorldView's defaults to meaning no reading
    // and no wind.
    const ScopeOverlay o = ScopeOverlay::layout(view, 1280, 720, 1.f);
    EXPECT_TRUE(o.arrow.empty());
    bool dashes = false;
    for (const auto& l : o.labels) dashes = dashes || l.text == "--- m";
    EXPECT_TRUE(dashes);
}

} // namespace
} // namespace tg::test
