/*
 * Fills one glyph table and one coverage picture, from a TrueType file or from the built-in block
 * font, then walks UTF-8 text through that table to measure it or place quads. Both bakes write
 * the same members, in baked pixels with y up from the baseline, so measure() and layout() need
 * not know which font is in use; they scale by the wanted size over the baked size. A new load
 * replaces picture, glyphs and metrics together, so quads laid out before it no longer match the
 * picture.
 */
#include "app/render/FontAtlas.h"

#include "platform/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_easy_font.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tg {

namespace {

constexpr int kGlyphCount = FontAtlas::kLastChar - FontAtlas::kFirstChar + 1;
constexpr int kAsciiCount = FontAtlas::kLastAscii - FontAtlas::kFirstChar + 1;

/// What the built-in font, which has only ASCII, draws for a Latin-1 character.
char asciiFor(int code) {
    switch (code) {
    case 0xD7: return 'x';  // multiplication sign
    case 0xB0: return 'o';  // degree sign
    case 0xA0: return ' ';
    default: return '?';
    }
}

// The built-in font draws on a grid 12 units tall with the baseline 7 units down; we bake
// it three times larger so it reads at menu sizes.
constexpr int kBlockScale = 3;
constexpr int kBlockBaseline = 7;
constexpr int kBlockLine = 12;
// A cell is 24 by 35 pixels: 8 by 11 units at scale 3, with two more rows because glyphs are drawn
// one pixel in from the cell's corner.
constexpr int kBlockCellW = 8 * kBlockScale, kBlockCellH = 11 * kBlockScale + 2;
constexpr int kBlockColumns = 16;

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

FontAtlas::FontAtlas() { bakeFallback(); }

bool FontAtlas::load(const std::string& path, float pixelSize) {
    const std::vector<unsigned char> file = readFile(path);
    if (file.empty()) {
        Log::warning("Font \"" + path + "\" could not be read; text uses the built-in font");
    } else if (!bakeTrueType(file, std::clamp(pixelSize, 6.f, 200.f))) {
        Log::warning("Font \"" + path + "\" is not a font this game can read; text uses the built-in font");
    } else {
        return true;
    }
    bakeFallback();
    return false;
}

// Members are written only once a bake has fitted, so a failure leaves the earlier font in place
// for the caller to replace.
bool FontAtlas::bakeTrueType(const std::vector<unsigned char>& file, float pixelSize) {
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) return false;
    std::array<stbtt_bakedchar, kGlyphCount> baked{};
    // Grow the picture until every character fits.
    for (int side = 256; side <= 4096; side *= 2) {
        std::vector<std::uint8_t> pixels(std::size_t(side) * std::size_t(side));
        // The result is the first unused row when all characters fit, and zero or negative when
        // they do not, which sends the loop on to a picture twice as wide and high.
        const int rows = stbtt_BakeFontBitmap(file.data(), offset, pixelSize, pixels.data(), side, side, kFirstChar,
                                              kGlyphCount, baked.data());
        if (rows <= 0) continue;
        const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // Keep only the rows the glyphs used: a smaller texture.
        height_ = std::min(side, rows + 1);
        width_ = side;
        // Rows are width_ bytes long, so cutting the end off drops whole rows and leaves the rest
        // in place.
        pixels.resize(std::size_t(width_) * std::size_t(height_));
        pixels_ = std::move(pixels);
        bakedSize_ = pixelSize;
        ascent_ = float(ascent) * scale;
        lineHeight_ = float(ascent - descent + gap) * scale;
        for (int i = 0; i < kGlyphCount; ++i) {
            const stbtt_bakedchar& b = baked[std::size_t(i)];
            Glyph& g = glyphs_[std::size_t(i)];
            const float w = float(b.x1 - b.x0), h = float(b.y1 - b.y0);
            // The baker measures y downward from the baseline, so it is negated here: a yoff of
            // -30 with a height of 30 gives a glyph from 0 up to 30.
            g.min = Vec2(b.xoff, -(b.yoff + h));
            g.max = Vec2(b.xoff + w, -b.yoff);
            g.uvMin = Vec2(float(b.x0) / float(width_), float(b.y0) / float(height_));
            g.uvMax = Vec2(float(b.x1) / float(width_), float(b.y1) / float(height_));
            g.advance = b.xadvance;
            g.visible = w > 0.f && h > 0.f;
        }
        fallback_ = false;
        return true;
    }
    return false;
}

void FontAtlas::bakeFallback() {
    // Rounds up: 95 characters in 16 columns take 6 rows, which makes the picture 384 by 210.
    const int rows = (kAsciiCount + kBlockColumns - 1) / kBlockColumns;
    width_ = kBlockColumns * kBlockCellW;
    height_ = rows * kBlockCellH;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0);
    bakedSize_ = float(kBlockLine * kBlockScale);
    ascent_ = float(kBlockBaseline * kBlockScale);
    lineHeight_ = float(kBlockLine * kBlockScale);
    float quads[64 * 16];  // 4 vertices of x, y, z and a packed colour per segment
    for (int i = 0; i < kAsciiCount; ++i) {
        char text[2] = {char(kFirstChar + i), 0};
        const int count = stb_easy_font_print(0.f, 0.f, text, nullptr, quads, int(sizeof(quads)));
        const int cellX = (i % kBlockColumns) * kBlockCellW + 1, cellY = (i / kBlockColumns) * kBlockCellH + 1;
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        for (int q = 0; q < count; ++q) {
            const float* v = &quads[q * 16];
            // Each vertex takes four floats, so corner 2 starts at index 8.
            const int x0 = int(v[0]), y0 = int(v[1]), x1 = int(v[8]), y1 = int(v[9]);  // corners 0 and 2
            left = std::min(left, x0), top = std::min(top, y0), right = std::max(right, x1), bottom = std::max(bottom, y1);
            for (int y = y0 * kBlockScale; y < y1 * kBlockScale; ++y)
                for (int x = x0 * kBlockScale; x < x1 * kBlockScale; ++x)
                    pixels_[std::size_t(cellY + y) * std::size_t(width_) + std::size_t(cellX + x)] = 255;
        }
        Glyph& g = glyphs_[std::size_t(i)];
        g = Glyph{};
        g.advance = float((stb_easy_font_charinfo[i].advance & 15) * kBlockScale);
        // A character without segments, such as the space, keeps its advance but gets no quad.
        if (count == 0) continue;
        g.visible = true;
        // The font's y runs down from its top line, so a glyph from unit 0 to unit 7 reaches from
        // 21 pixels above the baseline down to 0.
        g.min = Vec2(float(left * kBlockScale), float((kBlockBaseline - bottom) * kBlockScale));
        g.max = Vec2(float(right * kBlockScale), float((kBlockBaseline - top) * kBlockScale));
        g.uvMin = Vec2(float(cellX + left * kBlockScale) / float(width_), float(cellY + top * kBlockScale) / float(height_));
        g.uvMax = Vec2(float(cellX + right * kBlockScale) / float(width_), float(cellY + bottom * kBlockScale) / float(height_));
    }
    // Runs after the ASCII loop because it copies finished glyphs, picture coordinates included.
    for (int code = kLastAscii + 1; code <= kLastChar; ++code)
        glyphs_[std::size_t(code - kFirstChar)] = glyphs_[std::size_t(asciiFor(code) - kFirstChar)];
    fallback_ = true;
}

const FontAtlas::Glyph& FontAtlas::glyph(int code) const {
    // The C1 controls between ASCII and Latin-1 have no picture either.
    const bool known = code >= kFirstChar && code <= kLastChar && (code <= kLastAscii || code >= 0xA0);
    // Control codes such as a tab become '?' as well, so the index stays within the table.
    return glyphs_[std::size_t((known ? code : '?') - kFirstChar)];
}

// Reads text[at] unchecked, so callers must pass an at below the text's size.
int FontAtlas::nextCode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return int(static_cast<unsigned char>(text[i])); };
    const int lead = byte(at++);
    if (lead < 0x80) return lead;
    // A sequence's length from its lead byte; anything that is not one is a single '?'.
    const int length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    // Keeps the payload bits of the lead byte: for the bytes C3 97 that leaves 3, and the loop
    // makes (3 << 6) | 0x17 = 0xD7, the multiplication sign.
    int code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        // The byte that breaks a sequence is not consumed, so it is read afresh as the next
        // character.
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return '?';
        code = (code << 6) | (byte(at++) & 0x3F);
    }
    return length == 1 ? '?' : code;
}

float FontAtlas::measure(std::string_view text, float size) const {
    const float k = size / bakedSize_;
    float widest = 0.f, line = 0.f;
    for (std::size_t at = 0; at < text.size();) {
        const int c = nextCode(text, at);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0.f;
        } else {
            line += glyph(c).advance * k;
        }
    }
    // The last line may have no newline to close it, so it is compared here.
    return std::max(widest, line);
}

float FontAtlas::layout(std::string_view text, Vec2 pen, float size, std::vector<GlyphQuad>& out) const {
    const float k = size / bakedSize_;
    const float startX = pen.x;
    float widest = 0.f;
    for (std::size_t at = 0; at < text.size();) {
        const int c = nextCode(text, at);
        if (c == '\n') {
            widest = std::max(widest, pen.x - startX);
            pen = Vec2(startX, pen.y - lineHeight(size));
            continue;
        }
        const Glyph& g = glyph(c);
        // Spaces add no quad, yet still move the pen.
        if (g.visible) out.push_back({pen + g.min * k, pen + g.max * k, g.uvMin, g.uvMax});
        pen.x += g.advance * k;
    }
    return std::max(widest, pen.x - startX);
}

} // namespace tg
