#include "app/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tg {

namespace {

// Rises from 0 at edge0 to 1 at edge1 with a flat start and end, and passes 0.5 midway. The edges
// must differ, or it divides by zero.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

/// Signed distance from (x, y) to a box of half extents (hx, hy) with corner radius r; negative inside.
float roundedBox(float x, float y, float hx, float hy, float r) {
    // Measured from the box shrunk by r, then r is taken off again, which rounds the corners. With
    // hx = hy = 10 and r = 3, the point (10, 0) gives qx = 3 and qy = -7, so the distance is 3 - 3
    // = 0, on the edge; the centre gives -10.
    const float qx = std::abs(x) - (hx - r), qy = std::abs(y) - (hy - r);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// A picture under construction, starting fully transparent. Coordinates passed to blend() must lie
// inside it, as they are not checked.
struct Canvas {
    Picture p;
    Canvas(int w, int h) {
        p.width = w;
        p.height = h;
        p.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    }
    /// Paints grey level `v` at coverage `a` over what is there.
    void blend(int x, int y, float v, float a) {
        if (a <= 0.f) return;
        std::uint8_t* px = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
        // Source-over with straight alpha: the grey is divided by the combined coverage. White at
        // 0.5 on an empty pixel therefore stores grey 255 with alpha 128, and the edge does not
        // darken when it is drawn.
        const float da = px[3] / 255.f, oa = a + da * (1.f - a);
        const float dv = px[0] / 255.f;
        const float ov = oa > 0.f ? (v * a + dv * da * (1.f - a)) / oa : 0.f;
        const auto g = std::uint8_t(std::lround(std::clamp(ov, 0.f, 1.f) * 255.f));
        px[0] = px[1] = px[2] = g;
        px[3] = std::uint8_t(std::lround(std::clamp(oa, 0.f, 1.f) * 255.f));
    }
    /// Calls f(x, y) with the pixel centre in -1..1 (y up) for every pixel; f returns {grey, alpha}.
    template <class F>
    void shade(F f) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const float u = (float(x) + 0.5f) / float(p.width) * 2.f - 1.f;
                // Rows are stored top first, so v is flipped to make up positive for the shape
                // functions.
                const float v = 1.f - (float(y) + 0.5f) / float(p.height) * 2.f;
                const auto [grey, alpha] = f(u, v);
                blend(x, y, grey, alpha);
            }
    }
};

/// A rounded box filling the picture: a lighter rim, the body shaded from top to bottom.
Picture box(int size, float radiusPixels, float rimPixels, float topLight, float bottomShade) {
    Canvas c(size, size);
    const float half = float(size) * 0.5f;
    c.shade([&](float u, float v) {
        const float d = roundedBox(u * half, v * half, half - 0.5f, half - 0.5f, radiusPixels);
        const float alpha = 1.f - smooth(-0.75f, 0.75f, d);
        const float rim = 1.f - smooth(-rimPixels - 0.75f, -rimPixels + 0.75f, d);
        const float body = 1.f - bottomShade * (0.5f - 0.5f * v) + topLight * smooth(0.3f, 1.f, v) - topLight;
        const float grey = std::clamp(body * (1.f - rim) + 1.f * rim, 0.f, 1.f);
        return std::pair{grey, alpha};
    });
    c.p.border = int(std::ceil(radiusPixels + rimPixels));
    return std::move(c.p);
}

Picture circle(int size) {
    Canvas c(size, size);
    const float half = float(size) * 0.5f;
    c.shade([&](float u, float v) {
        const float d = (std::hypot(u, v) - 1.f) * half + 1.f;
        return std::pair{1.f, 1.f - smooth(-0.75f, 0.75f, d)};
    });
    return std::move(c.p);
}

/// A thin ring at the picture's edge, `width` of its radius wide and clear inside, so a rim
/// drawn over a translucent disc tints nothing within it. Large enough to keep its edges
/// smooth at the size of the minimap.
Picture ring(int size, float width) {
    Canvas c(size, size);
    const float half = float(size) * 0.5f;
    c.shade([&](float u, float v) {
        const float d = std::hypot(u, v) * half;  // pixels from the centre
        const float outer = 1.f - smooth(half - 1.5f, half - 0.5f, d);
        const float inner = smooth(half * (1.f - width) - 0.5f, half * (1.f - width) + 0.5f, d);
        return std::pair{1.f, std::min(outer, inner)};
    });
    return std::move(c.p);
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Projects the point onto the line and holds it between the ends, so the caps are round. The
    // small floor avoids a division by zero when both ends coincide, and the result is then the
    // distance to that point.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.f, 1.f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

Picture clock(int size) {
    Canvas c(size, size);
    const float half = float(size) * 0.5f;
    c.shade([&](float u, float v) {
        const float r = std::hypot(u, v);
        const float face = 1.f - smooth(0.86f - 1.f / half, 0.86f + 1.f / half, r);
        const float ring = face * smooth(0.70f - 1.f / half, 0.70f + 1.f / half, r);
        const float hands = std::min(segmentDistance(u, v, 0, 0, 0, 0.55f), segmentDistance(u, v, 0, 0, 0.4f, 0)) * half;
        const float hand = 1.f - smooth(1.5f, 3.f, hands);
        const float grey = std::max(ring, hand) > 0.5f ? 1.f : 0.25f;
        return std::pair{grey, std::max(face, hand)};
    });
    return std::move(c.p);
}

Picture padlock(int size, bool open) {
    Canvas c(size, size);
    const float half = float(size) * 0.5f;
    c.shade([&](float u, float v) {
        const float bodyD = roundedBox(u, v + 0.3f, 0.62f, 0.45f, 0.12f) * half;
        const float body = 1.f - smooth(-0.75f, 0.75f, bodyD);
        // The shackle: an arch above the body, swung up and aside when open.
        const float sx = open ? u + 0.3f : u, sy = open ? v - 0.55f : v - 0.15f;
        const float arch = std::abs(std::hypot(sx, std::max(sy, 0.f) * 1.1f) - 0.38f);
        const float legs = sy < 0.f && sy > -0.3f ? std::abs(std::abs(sx) - 0.38f) : 9.f;
        const float shackle = 1.f - smooth(0.06f, 0.06f + 2.f / half, std::min(sy >= 0.f ? arch : 9.f, legs));
        const float hole = 1.f - smooth(0.09f, 0.09f + 1.5f / half, std::hypot(u, v + 0.25f));
        const float grey = hole > 0.5f && body > 0.5f ? 0.2f : 1.f;
        return std::pair{grey, std::max(body, shackle)};
    });
    return std::move(c.p);
}

/// Clear in the middle, blood red gathering toward the edges (a flash of pain). Red of its
/// own: the game tints it only to fade it.
Picture vignette(int size) {
    Canvas c(size, size);
    c.shade([&](float u, float v) { return std::pair{1.f, Sprites::vignetteAlpha(u, v)}; });
    for (std::size_t i = 0; i < c.p.rgba.size(); i += 4) {
        c.p.rgba[i] = Sprites::kVignetteRed;
        c.p.rgba[i + 1] = Sprites::kVignetteGreen;
        c.p.rgba[i + 2] = Sprites::kVignetteBlue;
    }
    return std::move(c.p);
}

/// The view through a scope: clear inside the lens, a dark soft ring, black beyond.
Picture scopeMask(int size) {
    Canvas c(size, size);
    const float px = 2.f / float(size);
    c.shade([&](float u, float v) { return std::pair{0.f, Sprites::scopeMaskAlpha(std::hypot(u, v), px)}; });
    return std::move(c.p);
}

/// A target mark: a ring with a dot, for the kill counter.
Picture target(int size) {
    Canvas c(size, size);
    const float half = float(size) * 0.5f;
    c.shade([&](float u, float v) {
        const float r = std::hypot(u, v);
        const float ring = 1.f - smooth(0.07f, 0.07f + 1.5f / half, std::abs(r - 0.62f));
        const float dot = 1.f - smooth(0.18f, 0.18f + 1.5f / half, r);
        return std::pair{1.f, std::max(ring, dot)};
    });
    return std::move(c.p);
}

/// A sliding switch: on, its track filled and the knob to the right; off, an empty track
/// with the knob to the left.
Picture toggle(int width, int height, bool on) {
    Canvas c(width, height);
    const float hw = float(width) * 0.5f, hh = float(height) * 0.5f;
    const float trackH = hh * 0.62f, radius = trackH;
    c.shade([&](float u, float v) {
        const float x = u * hw, y = v * hh;
        const float d = roundedBox(x, y, hw - 2.f, trackH, radius);
        const float inside = 1.f - smooth(-0.75f, 0.75f, d);
        const float rim = inside * smooth(-3.75f, -2.25f, d);  // the band just inside the edge
        const float knobX = (on ? 1.f : -1.f) * (hw - 2.f - radius);
        const float knob = 1.f - smooth(radius * 0.78f - 0.75f, radius * 0.78f + 0.75f, std::hypot(x - knobX, y));
        float grey = 0.f, alpha = 0.f;
        if (on) {
            grey = 0.62f;
            alpha = inside;
        } else {
            grey = 0.85f;
            alpha = std::max(rim, inside * 0.18f);
        }
        if (knob > 0.f) {
            grey = grey * (1.f - knob) + (on ? 1.f : 0.7f) * knob;
            alpha = std::max(alpha, knob);
        }
        return std::pair{grey, alpha};
    });
    return std::move(c.p);
}

} // namespace

SpriteShape Sprites::shapeFor(std::string_view name) {
    if (name.empty()) return SpriteShape::Plain;
    struct Entry {
        std::string_view name;
        SpriteShape shape;
    };
    static constexpr Entry kNames[] = {
        {"panel", SpriteShape::Panel},   {"button", SpriteShape::Button},  {"select", SpriteShape::Button},
        {"buy", SpriteShape::Button},    {"level", SpriteShape::Button},   {"coin_bar", SpriteShape::Panel},
        {"zoom_track", SpriteShape::Panel}, {"clock", SpriteShape::Clock}, {"lock", SpriteShape::Lock},
        {"open", SpriteShape::Unlock},   {"hurt", SpriteShape::Vignette}, {"blood", SpriteShape::Vignette},
        {"scope", SpriteShape::ScopeMask}, {"circle", SpriteShape::Circle}, {"dot", SpriteShape::Circle},
        {"target", SpriteShape::Panel},  {"white", SpriteShape::Plain},   {"black", SpriteShape::Plain},
    };
    // Whole names are matched before endings, and matching is case-sensitive.
    for (const Entry& e : kNames)
        if (e.name == name) return e.shape;
    auto endsWith = [&](std::string_view tail) {
        // The length test has to come first: for a shorter name the subtraction would wrap round
        // and substr would throw.
        return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
    };
    if (endsWith("_on") || name == "on") return SpriteShape::SwitchOn;
    if (endsWith("_off") || name == "off") return SpriteShape::SwitchOff;
    return SpriteShape::Button;
}

float Sprites::vignetteAlpha(float u, float v) { return smooth(0.45f, 1.35f, std::hypot(u * 0.92f, v)); }

float Sprites::scopeMaskAlpha(float r, float pixel) {
    const float edge = smooth(kLensWindow - 2.f * pixel, kLensWindow + 2.f * pixel, r);
    const float rim = smooth(0.89f, 0.915f, r) * 0.8f;    // the tube's dark inner edge
    const float shadow = smooth(0.62f, kLensWindow, r) * 0.4f;  // a little vignette toward it
    return std::max({edge, rim, shadow});
}

Picture Sprites::draw(SpriteShape shape) {
    switch (shape) {
    case SpriteShape::Plain: {
        Picture p;
        p.width = p.height = 1;
        p.rgba = {255, 255, 255, 255};
        return p;
    }
    case SpriteShape::Panel: return box(96, 18.f, 2.f, 0.f, 0.12f);
    case SpriteShape::Button: return box(64, 12.f, 1.5f, 0.15f, 0.25f);
    case SpriteShape::Circle: return circle(64);
    case SpriteShape::Clock: return clock(64);
    case SpriteShape::Lock: return padlock(64, false);
    case SpriteShape::Unlock: return padlock(64, true);
    case SpriteShape::Vignette: return vignette(256);
    case SpriteShape::ScopeMask: return scopeMask(1024);
    case SpriteShape::Target: return target(64);
    case SpriteShape::SwitchOn: return toggle(96, 64, true);
    case SpriteShape::SwitchOff: return toggle(96, 64, false);
    case SpriteShape::Ring: return ring(256, 0.05f);
    }
    return {};
}

} // namespace tg
