/*
 * Checks, with no window opened, how colour curves are baked into a byte table and how GL version
 * strings are read. The table holds four bytes a step, so channel c of step i is at 4 * i + c, and
 * the fourth byte stays 255.
 */
#include "app/render/CurveTable.h"
#include "app/render/Gl.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

TEST(CurveTable, IdentityKeepsEveryValue) {
    const auto table = CurveTable::identity();
    for (int i = 0; i < CurveTable::kSteps; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(table[std::size_t(4 * i + c)], i);
}

TEST(CurveTable, EachChannelFollowsItsOwnCurveClamped) {
    const auto table = CurveTable::bake([](int channel, float x) {
        if (channel == 0) return 1.f - x;  // inverted
        if (channel == 1) return 0.5f;     // flat
        return 3.f * x - 1.f;              // steep, past both ends
    });
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[4 * 255], 0);
    // The flat 0.5 becomes 0.5 * 255 = 127.5, which has to round up to 128 at every step.
    EXPECT_EQ(table[1], 128);
    EXPECT_EQ(table[4 * 200 + 1], 128);
    EXPECT_EQ(table[2], 0);            // -1 clamped
    EXPECT_EQ(table[4 * 255 + 2], 255);  // 2 clamped
    EXPECT_EQ(table[4 * 128 + 2], 129);  // 3 * 128/255 - 1 = 0.506
    for (int i = 0; i < CurveTable::kSteps; ++i) EXPECT_EQ(table[std::size_t(4 * i + 3)], 255);
}

TEST(Gl, VersionStringsOfDesktopAndPhoneDrivers) {
    const struct {
        const char* text;
        bool ok;
        int major, minor;
    } cases[] = {{"3.3 (Core Profile) Mesa 22.3.6", true, 3, 3},
                 {"4.5.0 NVIDIA 535.54", true, 4, 5},
                 {"OpenGL ES 3.0 Mesa 22.3.6", true, 3, 0},
                 {"2.1 Mesa 10.0", true, 2, 1},
                 {"", false, 0, 0},
                 {"OpenGL ES", false, 0, 0},
                 {nullptr, false, 0, 0}};
    for (const auto& k : cases) {
        // No case expects -1, so a parse that reports success without writing both numbers fails
        // below. After a refusal the outputs are not compared.
        int major = -1, minor = -1;
        EXPECT_EQ(Gl::parseVersion(k.text, major, minor), k.ok) << (k.text ? k.text : "null");
        if (k.ok) {
            EXPECT_EQ(major, k.major);
            EXPECT_EQ(minor, k.minor);
        }
    }
}

} // namespace
} // namespace tg
