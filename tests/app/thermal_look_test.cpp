// The thermal look's warmth table: living bodies warmest at the head and heart, cooler toward
// the limbs, every material of the world colder than a living body, the dead cooling to it.

#include "app/render/ThermalLook.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

TEST(ThermalLook, BodiesAreWarmestAtHeadAndHeartAndTheWorldIsColder) {
    const float head = ThermalLook::regionHeat("head"), chest = ThermalLook::regionHeat("chest");
    const float body = ThermalLook::regionHeat("body"), leg = ThermalLook::regionHeat("leg.front.left");
    const float tail = ThermalLook::regionHeat("tail"), antler = ThermalLook::regionHeat("antlers");
    EXPECT_GE(head, chest);
    EXPECT_GT(chest, body);
    EXPECT_GT(body, leg);
    EXPECT_GT(leg, tail);
    EXPECT_GT(tail, antler);
    for (const char* kind : {"rock", "tree", "grass", "gate", "fence", "snow", "box", "something new"}) {
        SCOPED_TRACE(kind);
        EXPECT_LT(ThermalLook::materialHeat(kind), 0.35f * head);
        EXPECT_GE(ThermalLook::materialHeat(kind), 0.f);
    }
    EXPECT_LT(ThermalLook::materialHeat("snow"), ThermalLook::kGround);
    EXPECT_GT(ThermalLook::materialHeat("rock"), ThermalLook::kGround);  // stone keeps the sun
    // Dead, a body falls from living warmth to a little over the ground's, steadily.
    float last = ThermalLook::bodyHeat(true, 0.f);
    EXPECT_EQ(last, ThermalLook::kAlive);
    for (float t = 0.5f; t <= 6.f; t += 0.5f) {
        const float h = ThermalLook::bodyHeat(true, t);
        EXPECT_LE(h, last);
        last = h;
    }
    EXPECT_EQ(last, ThermalLook::kCold);
    EXPECT_GT(ThermalLook::kCold, ThermalLook::kGround);
}

} // namespace
} // namespace tg::test
