// The interface's pictures drawn in code: names to shapes, and the shapes' clear and solid parts.

#include "app/render/Sprites.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

TEST(Sprites, NamesChooseShapesAndUnknownNamesStillShow) {
    const struct {
        const char* name;
        SpriteShape shape;
    } cases[] = {{"", SpriteShape::Plain},        {"panel", SpriteShape::Panel},     {"button", SpriteShape::Button},
                 {"select", SpriteShape::Button}, {"lock", SpriteShape::Lock},       {"open", SpriteShape::Unlock},
                 {"clock", SpriteShape::Clock},   {"hurt", SpriteShape::Vignette},   {"scope", SpriteShape::ScopeMask},
                 {"music_on", SpriteShape::SwitchOn}, {"music_off", SpriteShape::SwitchOff},
                 {"never-heard-of", SpriteShape::Button}};
    for (const auto& c : cases) EXPECT_EQ(Sprites::shapeFor(c.name), c.shape) << c.name;
}

TEST(Sprites, BoxesHaveRoundCornersThatKeepTheirSize) {
    for (SpriteShape shape : {SpriteShape::Panel, SpriteShape::Button}) {
        const Picture p = Sprites::draw(shape);
        ASSERT_GT(p.width, 0);
        EXPECT_EQ(p.rgba.size(), std::size_t(p.width * p.height * 4));
        EXPECT_GT(p.border, 4);  // nine-sliced
        EXPECT_LT(p.border, p.width / 2);
        EXPECT_EQ(p.alphaAt(0, 0), 0);                          // the corner is cut round
        EXPECT_EQ(p.alphaAt(p.width - 1, p.height - 1), 0);
        EXPECT_EQ(p.alphaAt(p.width / 2, p.height / 2), 255);  // the body is solid
        EXPECT_EQ(p.alphaAt(p.width / 2, 1), 255);              // and so is the middle of each edge
    }
}

TEST(Sprites, OverlaysAreClearWhereTheViewMustShow) {
    const Picture hurt = Sprites::draw(SpriteShape::Vignette);
    EXPECT_EQ(hurt.alphaAt(hurt.width / 2, hurt.height / 2), 0);
    EXPECT_GT(hurt.alphaAt(0, 0), 200);
    EXPECT_GT(hurt.rgba[0], hurt.rgba[1] + 100);  // red of its own: the game's tint only fades it

    const Picture scope = Sprites::draw(SpriteShape::ScopeMask);
    EXPECT_EQ(scope.alphaAt(scope.width / 2, scope.height / 2), 0);
    EXPECT_EQ(scope.alphaAt(0, 0), 255);
    EXPECT_EQ(scope.alphaAt(scope.width / 2, 0), 255);  // beyond the lens' rim

    // The minimap's rim: a thin solid ring, clear all the way in, so the map under it keeps its colour.
    const Picture ring = Sprites::draw(SpriteShape::Ring);
    const int mid = ring.height / 2;
    EXPECT_EQ(ring.alphaAt(ring.width / 2, mid), 0);
    EXPECT_EQ(ring.alphaAt(ring.width / 2 + ring.width * 2 / 5, mid), 0);  // four fifths of the way out
    EXPECT_EQ(ring.alphaAt(4, mid), 255);
    EXPECT_EQ(ring.alphaAt(0, 0), 0);  // round, not a box

    const Picture plain = Sprites::draw(SpriteShape::Plain);
    EXPECT_EQ(plain.width * plain.height, 1);
    EXPECT_EQ(plain.alphaAt(0, 0), 255);
}

TEST(Sprites, ASwitchShowsWhichWayItIsSet) {
    const Picture on = Sprites::draw(SpriteShape::SwitchOn), off = Sprites::draw(SpriteShape::SwitchOff);
    ASSERT_EQ(on.width, off.width);
    const int y = on.height / 2, left = on.width / 5, right = on.width - on.width / 5, middle = on.width / 2;
    // The knob: solid on its own side only.
    EXPECT_EQ(on.alphaAt(right, y), 255);
    EXPECT_EQ(off.alphaAt(left, y), 255);
    // The track: filled when on, all but empty when off.
    EXPECT_GT(on.alphaAt(middle, y), 200);
    EXPECT_LT(off.alphaAt(middle, y), 80);
}

} // namespace
} // namespace tg
