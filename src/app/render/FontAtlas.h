#pragma once
// Text: the printable characters of a font up to the Latin-1 supplement (so "8×" and "12°"
// read) baked once into a single-channel picture, and the quads that put a UTF-8 string on
// screen at any size. Without the font file, a blocky built-in font stands in, so text always
// shows (with the nearest ASCII letter for the few characters it lacks).

#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

/// One character on screen: its rectangle (y up) and where it lies in the atlas (0..1, v down).
struct GlyphQuad {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 uvMin{0, 0}, uvMax{0, 0};
};

class FontAtlas {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kLastAscii = 126;
    static constexpr int kLastChar = 255;
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kHeavyFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// The built-in font, until load() is called.
    FontAtlas();
    /// Bakes the font at `path` with glyphs `pixelSize` tall. A missing or unreadable file
    /// gives one log line and the built-in font; the atlas is usable either way.
    explicit FontAtlas(const std::string& path, float pixelSize = 48.f) { load(path, pixelSize); }
    /// As the constructor; true when the file's font was baked.
    bool load(const std::string& path, float pixelSize = 48.f);

    bool usingFallback() const { return fallback_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Coverage 0..255, row 0 at the top (the first row a texture upload receives).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// The size the glyphs were baked at; other sizes scale them.
    float bakedSize() const { return bakedSize_; }

    /// Distance from one baseline to the next, for text of `size`.
    float lineHeight(float size) const { return lineHeight_ * size / bakedSize_; }
    /// Height of the tallest characters above the baseline.
    float ascent(float size) const { return ascent_ * size / bakedSize_; }
    /// Width of the widest line of `text` at `size`.
    float measure(std::string_view text, float size) const;
    /// Appends one quad per visible character, the pen starting at `pen` (on the baseline,
    /// y up); each newline starts a line one lineHeight lower. Returns the widest line's width.
    /// Characters past the Latin-1 supplement, and broken UTF-8, show as one '?' each.
    float layout(std::string_view text, Vec2 pen, float size, std::vector<GlyphQuad>& out) const;

private:
    struct Glyph {
        Vec2 min{0, 0}, max{0, 0};  // relative to the pen, y up, in baked pixels
        Vec2 uvMin{0, 0}, uvMax{0, 0};
        float advance = 0.f;
        bool visible = false;
    };

    bool bakeTrueType(const std::vector<unsigned char>& file, float pixelSize);
    void bakeFallback();
    /// The glyph of a code point ('?' for one the atlas lacks).
    const Glyph& glyph(int code) const;
    /// The next code point of `text` from `at`, which moves past it.
    static int nextCode(std::string_view text, std::size_t& at);

    std::array<Glyph, kLastChar - kFirstChar + 1> glyphs_{};
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float bakedSize_ = 1.f, ascent_ = 1.f, lineHeight_ = 1.f;
    bool fallback_ = true;
};

} // namespace tg
