/*
 * Bakes atlases from a real font, a missing file, a file that is no font and the built-in font,
 * and puts each through the same checks in expectUsable(). Those checks measure text, lay it out,
 * and look up each quad's texture rectangle in the pixels to see that something was drawn there. A
 * failed load must therefore still leave an atlas that can show text.
 */
#include "app/render/FontAtlas.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tg {
namespace {

// Baked once at 48 pixels and shared; the tests only read it.
const FontAtlas& dejaVu() {
    static const FontAtlas font(FontAtlas::kDefaultFont, 48.f);
    return font;
}

/// How much coverage the atlas holds under a glyph's rectangle.
int inkUnder(const FontAtlas& font, const GlyphQuad& q) {
    int ink = 0;
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives texels: 0.25 of
    // a width of 512 is column 128. The far edge is left out of the count.
    const int x0 = int(q.uvMin.x * float(font.width())), x1 = int(q.uvMax.x * float(font.width()));
    const int y0 = int(q.uvMin.y * float(font.height())), y1 = int(q.uvMax.y * float(font.height()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += font.pixels()[std::size_t(y * font.width() + x)] > 128 ? 1 : 0;
    return ink;
}

/// Checks what any usable atlas must do, whichever font it holds.
void expectUsable(const FontAtlas& font) {
    // GoogleTest's ASSERT macros need a void function and return from this helper only, so the
    // calling test carries on after it.
    ASSERT_GT(font.width(), 0);
    ASSERT_GT(font.height(), 0);
    ASSERT_EQ(font.pixels().size(), std::size_t(font.width() * font.height()));
    EXPECT_EQ(font.measure("", 30.f), 0.f);
    EXPECT_GT(font.measure("WWWW", 30.f), font.measure("iiii", 30.f));
    // Widths scale in proportion to the size asked for, whatever size was baked.
    EXPECT_NEAR(font.measure("Deer left: 3", 60.f), 2.f * font.measure("Deer left: 3", 30.f), 1e-3f);
    EXPECT_FLOAT_EQ(font.measure("ab\nabcd\nc", 30.f), font.measure("abcd", 30.f));
    // UTF-8: a Latin-1 letter is one character; past Latin-1, and broken sequences, one '?' each.
    EXPECT_LT(font.measure("\xc3\xa9", 30.f), font.measure("??", 30.f));
    // Three bytes but one character, so one '?' and not three.
    EXPECT_FLOAT_EQ(font.measure("\xe2\x82\xac", 30.f), font.measure("?", 30.f));
    EXPECT_FLOAT_EQ(font.measure("\xc3", 30.f), font.measure("?", 30.f));
    EXPECT_FLOAT_EQ(font.measure("\x85", 30.f), font.measure("?", 30.f));
    EXPECT_GT(font.measure("8\xc3\x97", 30.f), font.measure("8", 30.f));  // the scope's "8×" 
    EXPECT_GT(font.lineHeight(30.f), font.ascent(30.f));

    std::vector<GlyphQuad> quads;
    const float width = font.layout("Hi there", Vec2(100, 200), 30.f, quads);
    EXPECT_FLOAT_EQ(width, font.measure("Hi there", 30.f));
    ASSERT_EQ(quads.size(), 7u);  // the space has no quad
    for (const GlyphQuad& q : quads) {
        EXPECT_GE(q.uvMin.x, 0.f);
        EXPECT_LE(q.uvMax.x, 1.f);
        EXPECT_GE(q.uvMin.y, 0.f);
        EXPECT_LE(q.uvMax.y, 1.f);
        EXPECT_LT(q.min.x, q.max.x);
        EXPECT_LT(q.min.y, q.max.y);
        // Text starts at x = 100; a glyph may reach up to one pixel to the left of that.
        EXPECT_GE(q.min.x, 99.f);
        EXPECT_GT(inkUnder(font, q), 0);
    }
    // 'H' sits on the baseline and rises to about the ascent.
    EXPECT_NEAR(quads[0].min.y, 200.f, 1.5f);
    EXPECT_GT(quads[0].max.y, 200.f + 0.5f * font.ascent(30.f));
    EXPECT_LE(quads[0].max.y, 200.f + font.ascent(30.f) + 1.5f);
    // Characters follow each other left to right.
    for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].min.x, quads[i - 1].min.x);

    std::vector<GlyphQuad> lines;
    font.layout("A\nA", Vec2(0, 100), 30.f, lines);
    ASSERT_EQ(lines.size(), 2u);
    // The first line has the larger y, so y grows upward and each new line goes down by one line
    // height.
    EXPECT_NEAR(lines[0].min.y - lines[1].min.y, font.lineHeight(30.f), 1e-3f);
    EXPECT_FLOAT_EQ(lines[0].min.x, lines[1].min.x);
}

TEST(FontAtlas, BakesTheSystemFont) {
    ASSERT_TRUE(std::filesystem::exists(FontAtlas::kDefaultFont));
    EXPECT_FALSE(dejaVu().usingFallback());
    EXPECT_FLOAT_EQ(dejaVu().bakedSize(), 48.f);
    expectUsable(dejaVu());
}

TEST(FontAtlas, MissingFontFallsBackWithOneLogLine) {
    Log::setEcho(false);
    Log::clear();
    FontAtlas font("/no/such/font.ttf", 32.f);
    Log::setEcho(true);
    EXPECT_TRUE(font.usingFallback());
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("/no/such/font.ttf"));
    expectUsable(font);
}

TEST(FontAtlas, FileThatIsNoFontFallsBack) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tallgrass_not_a_font.ttf";
    {
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is a text file, not a font", f);
        // Closed before the load, so that the text has reached the file and is what load() reads.
        std::fclose(f);
    }
    Log::setEcho(false);
    FontAtlas font;
    // The false return reports the failure, yet the atlas is filled from the built-in font and
    // usable.
    EXPECT_FALSE(font.load(path.string(), 32.f));
    Log::setEcho(true);
    std::filesystem::remove(path);
    EXPECT_TRUE(font.usingFallback());
    expectUsable(font);
}

TEST(FontAtlas, DefaultAtlasIsTheBuiltInFont) {
    const FontAtlas font;
    EXPECT_TRUE(font.usingFallback());
    expectUsable(font);
}

} // namespace
} // namespace tg
