/*
 * Turns the interface's parts into rectangles, triangles and text lines for one UiBatch. After
 * init(), a frame runs from begin(), which stores the window size and the scale the other methods
 * measure by, to end(), which sends what is still pending. Between them the caller's order decides
 * what covers what, since nothing is depth tested. Pictures pass through image(), which picks
 * between shaded triangles, a flat rectangle, a cut bar, a stretched picture and nine slices; text
 * passes through textBox(). Sprite textures are made on first use and kept for later frames.
 */
#include "app/render/UiRenderer.h"

#include "app/render/SceneView.h"
#include "app/render/ScopeOverlay.h"
#include "app/render/UiLayout.h"
#include "app/window/HouseAds.h"
#include "platform/Engine.h"
#include "platform/Notices.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

namespace tg {

namespace {

// Multiplies rather than replaces, so a tint of alpha 0.5 under a canvas group at 0.5 ends at
// 0.25.
Vec4 withAlpha(Vec4 c, float a) {
    c.a *= a;
    return c;
}

} // namespace

// Runs on a worker thread, so it touches no member and makes no GL call; the faces travel back by
// value and init() uploads them.
UiRenderer::Faces UiRenderer::bakeFaces() {
    Faces f;
    f.regular.load(FontAtlas::kDefaultFont, kRegularFaceBake);
    f.bold.load(FontAtlas::kHeavyFont, kHeavyFaceBake);
    return f;
}

bool UiRenderer::init() {
    // The faces are rasterised on a worker while the batch's program builds. (Started any
    // earlier, while the window opens, the bake slows the opening by as much as it saves.)
    auto baking = std::async(std::launch::async, bakeFaces);
    // On this early return the future's destructor still waits for the bake to finish, so no
    // worker outlives the call.
    if (!batch_.init()) return false;
    // Blocks until the worker is done. The uploads follow here because the GL context is current
    // on this thread, not on the worker.
    Faces faces = baking.get();
    regular_ = std::move(faces.regular);
    bold_ = std::move(faces.bold);
    regularTexture_.upload(regular_.width(), regular_.height(), Texture::Format::Coverage, regular_.pixels().data());
    boldTexture_.upload(bold_.width(), bold_.height(), Texture::Format::Coverage, bold_.pixels().data());
    return true;
}

// Draws and uploads a shape's picture the first time it is asked for, and records its border
// alongside. The first call needs a current GL context, even when it comes through border().
const Texture& UiRenderer::sprite(SpriteShape shape) {
    const auto i = std::size_t(shape);
    if (!made_[i]) {
        const Picture p = Sprites::draw(shape);
        sprites_[i].upload(p.width, p.height, Texture::Format::Rgba, p.rgba.data());
        borders_[i] = p.border;
        made_[i] = true;
    }
    return sprites_[i];
}

int UiRenderer::border(SpriteShape shape) {
    // Called for its side effect: the border is filled in only once the picture has been made.
    sprite(shape);
    return borders_[std::size_t(shape)];
}

void UiRenderer::begin(int width, int height) {
    // A window with a zero or negative side counts as one pixel, which keeps the sizes derived
    // from it positive.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    scale_ = UiLayout::scaleFor(Vec2(1280, 720), width_, height_);
    batch_.begin(width_, height_);
}

void UiRenderer::end() { batch_.end(); }

void UiRenderer::image(SpriteShape shape, const ScreenRect& r, const Vec4& color, float scale, float fill,
                       bool fillVertical) {
    if (r.w <= 0 || r.h <= 0 || color.a <= 0.f) return;
    // The shaded version has no way to show a part, so a partly filled overlay falls through to
    // its picture.
    if (fill >= 1.f && drawnAsShape(shape, r, color)) return;
    // Needs no texture, so neighbouring plain rectangles can share a draw call.
    if (shape == SpriteShape::Plain) {
        // A plain picture is white: its part is the rectangle itself, in the tint.
        const float f = clamp01(fill);
        if (f <= 0.f) return;
        batch_.rect({r.x, r.y, fillVertical ? r.w : r.w * f, fillVertical ? r.h * f : r.h}, color);
        return;
    }
    const Texture& tex = sprite(shape);
    const int b = border(shape);
    if (fill < 1.f) {
        // A bar: the part that is full, cut from the picture as it would be from a stretched one.
        fill = clamp01(fill);
        if (fill <= 0.f) return;
        const ScreenRect part = fillVertical ? ScreenRect{r.x, r.y, r.w, r.h * fill} : ScreenRect{r.x, r.y, r.w * fill, r.h};
        // v runs down the picture, so its bottom is at 1. A vertical fill of 0.25 takes v from 1
        // to 0.75, the lowest quarter, and draws it over the lowest quarter of the box. The
        // picture keeps its scale as the bar grows, but its corners are not nine-sliced.
        const Vec4 uv = fillVertical ? Vec4(0, 1, 1, 1 - fill) : Vec4(0, 1, fill, 0);
        batch_.rect({part.x, part.y, part.w, part.h}, color, &tex, uv);
        return;
    }
    if (b <= 0) {
        batch_.rect({r.x, r.y, r.w, r.h}, color, &tex);
        return;
    }
    // Nine slices: the corners at their own size (shrunk to fit a small box), edges and middle stretched.
    const float corner = std::min({float(b) * scale * 0.75f, r.w * 0.5f, r.h * 0.5f});
    // The border as a share of the picture: 16 of 64 pixels is 0.25. On screen the same border at
    // scale 1 is 12 pixels, or 5 in a box 10 wide, where the two corners meet and leave no middle.
    const float tu = float(b) / float(tex.width()), tv = float(b) / float(tex.height());
    const float xs[4] = {r.x, r.x + corner, r.x + r.w - corner, r.x + r.w};
    const float ys[4] = {r.y, r.y + corner, r.y + r.h - corner, r.y + r.h};
    const float us[4] = {0, tu, 1 - tu, 1};
    const float vs[4] = {1, 1 - tv, tv, 0};  // v runs down the picture; y runs up the screen
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            const float w = xs[xi + 1] - xs[xi], h = ys[yi + 1] - ys[yi];
            // Skips the middle row or column when the corners have used up the box.
            if (w <= 0 || h <= 0) continue;
            batch_.rect({xs[xi], ys[yi], w, h}, color, &tex, {us[xi], vs[yi], us[xi + 1], vs[yi + 1]});
        }
}

bool UiRenderer::drawnAsShape(SpriteShape shape, const ScreenRect& r, const Vec4& color) {
    if (shape != SpriteShape::Vignette && shape != SpriteShape::ScopeMask) return false;
    // The mesh is shared by both overlays, so the last one's corners must go first; clearing keeps
    // the memory.
    shapes_.corners.clear();
    if (shape == SpriteShape::Vignette)
        shapes_.vignette(r, color * Vec4(Sprites::kVignetteRed / 255.f, Sprites::kVignetteGreen / 255.f,
                                         Sprites::kVignetteBlue / 255.f, 1.f));
    else
        shapes_.lensMask(r, Vec4(0, 0, 0, color.a));  // the mask is black whatever its tint
    // shade() copies the corners into the batch at once, so shapes_ may be refilled before the
    // batch is sent.
    batch_.shade(shapes_);
    return true;
}

void UiRenderer::textBox(std::string_view text, const ScreenRect& box, float size, const Vec4& color, int alignment,
                         bool shadow) {
    // Text of half a pixel or less would not be readable, so layout is skipped.
    if (text.empty() || size <= 0.5f || color.a <= 0.f) return;
    const PlacedText placed = placeText(regular_, bold_, text, box, size, alignment);
    const FontAtlas& font = placed.heavy ? bold_ : regular_;
    const Texture& tex = placed.heavy ? boldTexture_ : regularTexture_;
    // The shadow falls right and down by a twentieth of the text size, at least one pixel: 1 for
    // size 20, 3 for size 60.
    const float off = std::max(1.f, size * 0.05f);
    for (const PlacedText::Line& line : placed.lines) {
        // The shadow goes in before its line so the letters cover it. Both use the same atlas, so
        // the pair does not break the batch.
        if (shadow) batch_.text(font, tex, line.text, {line.pen.x + off, line.pen.y - off}, size, {0, 0, 0, color.a * 0.55f});
        batch_.text(font, tex, line.text, line.pen, size, color);
    }
}

void UiRenderer::slider(const UiNode& n) {
    const Slider& s = *n.slider;
    const ScreenRect& r = n.rect;
    // The direction comes from the shape of the box: taller than wide runs upward, anything else,
    // a square included, runs left to right.
    const bool vertical = r.h > r.w;
    const float t = s.normalized();
    const Vec4 gold{0.95f, 0.8f, 0.35f, 0.9f * n.alpha};
    // Keeps the track clear of the box's edges. A 200 x 40 box gives an inset of 12, so the full
    // track is 176 x 16 and a value of 0.5 fills 88 of it.
    const float inset = std::min(r.w, r.h) * 0.3f;
    if (vertical) {
        const ScreenRect track{r.x + inset, r.y + inset, r.w - 2 * inset, (r.h - 2 * inset) * t};
        image(SpriteShape::Button, track, withAlpha(gold, 0.45f), n.scale * 0.5f);
    } else {
        const ScreenRect track{r.x + inset, r.y + inset, (r.w - 2 * inset) * t, r.h - 2 * inset};
        image(SpriteShape::Button, track, withAlpha(gold, 0.45f), n.scale * 0.5f);
    }
    // Steps of a whole-number slider are marked along it.
    if (s.wholeNumbers && s.maxValue > s.minValue && s.maxValue - s.minValue <= 12.f) {
        const int steps = int(std::lround(s.maxValue - s.minValue));
        for (int i = 0; i <= steps; ++i) {
            const float f = float(i) / float(steps);
            if (vertical) rect({r.x + r.w * 0.2f, r.y + inset + (r.h - 2 * inset) * f - 1.f, r.w * 0.6f, 2.f}, {1, 1, 1, 0.5f * n.alpha});
            else rect({r.x + inset + (r.w - 2 * inset) * f - 1.f, r.y + r.h * 0.2f, 2.f, r.h * 0.6f}, {1, 1, 1, 0.5f * n.alpha});
        }
    }
    // The handle is slightly thicker than the box: 42 across for a thin side of 40, and 25.2 along
    // the track. Subtracting 0.3 of the knob, half its length along the track, centres it on the
    // value.
    const float knob = std::min(r.w, r.h) * 1.05f;
    const ScreenRect handle = vertical ? ScreenRect{r.x + (r.w - knob) * 0.5f, r.y + inset + (r.h - 2 * inset) * t - knob * 0.3f, knob, knob * 0.6f}
                                       : ScreenRect{r.x + inset + (r.w - 2 * inset) * t - knob * 0.3f, r.y + (r.h - knob) * 0.5f, knob * 0.6f, knob};
    // Takes gold's colour without its 0.9 alpha, so the handle is fainter than solid only when its
    // canvas fades.
    image(SpriteShape::Button, handle, Vec4(Vec3(gold), n.alpha), n.scale * 0.6f);
}

// Draws the nodes in the layout's order, which decides what overlaps. Within a node the image goes
// first, the slider over it and the text last, so a label stays readable on its own background.
void UiRenderer::canvases(const UiLayout& layout) {
    for (const UiNode& n : layout.nodes()) {
        if (n.alpha <= 0.f) continue;
        if (n.image) {
            const Image& img = *n.image;
            image(Sprites::shapeFor(img.sprite), n.rect, withAlpha(img.color, n.alpha), n.scale, img.fillAmount(),
                  img.fillVertical);
        }
        if (n.slider) slider(n);
        if (n.text && !n.text->text.empty())
            textBox(n.text->text, n.rect, n.text->fontSize * n.scale, withAlpha(n.text->color, n.alpha),
                    n.text->alignment);
    }
}

void UiRenderer::overlays(const std::vector<OverlayDraw>& draws) {
    for (const OverlayDraw& d : draws) {
        // Overlay rectangles are fractions of the window: (0, 0, 1, 1) covers it whole.
        const ScreenRect r{d.rect.x * float(width_), d.rect.y * float(height_), d.rect.z * float(width_),
                           d.rect.w * float(height_)};
        image(Sprites::shapeFor(d.texture), r, d.color, scale_);
    }
}

void UiRenderer::crosshair() {
    const float cx = float(width_) * 0.5f, cy = float(height_) * 0.5f;
    // The arms shrink with the window, but their thickness stops at two pixels so they stay
    // visible.
    const float gap = 6.f * scale_, length = 12.f * scale_, thick = std::max(2.f, 2.f * scale_);
    const Vec4 dark{0, 0, 0, 0.55f}, light{1, 1, 1, 0.9f};
    // The dark pass draws the four arms one pixel larger on each side, then the light pass covers
    // their middles, leaving an outline that shows against bright ground.
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? 1.f : 0.f;
        const Vec4& c = pass == 0 ? dark : light;
        rect({cx + gap - grow, cy - thick * 0.5f - grow, length + 2 * grow, thick + 2 * grow}, c);
        rect({cx - gap - length - grow, cy - thick * 0.5f - grow, length + 2 * grow, thick + 2 * grow}, c);
        rect({cx - thick * 0.5f - grow, cy + gap - grow, thick + 2 * grow, length + 2 * grow}, c);
        rect({cx - thick * 0.5f - grow, cy - gap - length - grow, thick + 2 * grow, length + 2 * grow}, c);
    }
    rect({cx - thick * 0.5f, cy - thick * 0.5f, thick, thick}, light);
}

void UiRenderer::scope(const WorldView& view) {
    // The layout is worked out first, then drawn from back to front: the surround, the lens mask,
    // the reticle, and the dots, discs, arrow and labels over them.
    const ScopeOverlay o = ScopeOverlay::layout(view, width_, height_, scale_);
    for (const ScopeOverlay::Box& b : o.surround) rect(b.rect, b.color);
    image(SpriteShape::ScopeMask, o.lens, {0.f, 0.f, 0.f, 1.f}, 1.f);
    for (const ScopeOverlay::Box& b : o.reticle) rect(b.rect, b.color);
    auto disc = [&](const ScopeOverlay::Disc& d) {
        image(SpriteShape::Circle, {d.centre.x - d.radius, d.centre.y - d.radius, 2 * d.radius, 2 * d.radius}, d.color, 1.f);
    };
    for (const ScopeOverlay::Disc& d : o.dots) disc(d);
    for (const ScopeOverlay::Disc& d : o.discs) disc(d);
    for (const ScopeOverlay::Triangle& t : o.arrow) batch_.triangle(t.a, t.b, t.c, t.color);
    for (const ScopeOverlay::Label& l : o.labels) textBox(l.text, l.box, l.size, l.color, l.alignment);
}

void UiRenderer::miniMap(const WorldView& view, float range) {
    if (!view.hasPlayer) return;
    const float radius = 78.f * scale_, margin = 24.f * scale_;
    // At scale 1 the centre is at (102, 142), near the bottom left corner, with 40 pixels of extra
    // room beneath.
    const float cx = margin + radius, cy = margin + radius + 40.f * scale_;
    // A dark translucent disc with the gold rim over its edge: the rim is a ring, clear inside,
    // so none of its gold tints the map (over snow a filled gold disc beneath turned it olive).
    // The disc reaches under the rim, so its soft edge shows no pale line between the two.
    const float rim = radius + 3.f * scale_, disc = radius + 2.f * scale_;
    image(SpriteShape::Circle, {cx - disc, cy - disc, 2 * disc, 2 * disc}, {0.05f, 0.08f, 0.05f, 0.6f}, 1.f);
    image(SpriteShape::Ring, {cx - rim, cy - rim, 2 * rim, 2 * rim}, {0.95f, 0.8f, 0.35f, 0.9f}, 1.f);
    // The map turns with the player: straight ahead is up.
    const float yaw = glm::radians(view.playerYaw);
    // The player's axes on the ground as (x, z). At yaw 0 forward is +z; at yaw 90 forward is +x
    // and right is -z, so a mark 10 units along +x lands at (0, 10), straight up on the map.
    const Vec2 forward(std::sin(yaw), std::cos(yaw)), right(std::cos(yaw), -std::sin(yaw));
    for (const MapMark& m : view.marks) {
        const Vec2 d(m.position.x - view.playerPosition.x, m.position.z - view.playerPosition.z);
        Vec2 p(glm::dot(d, right), glm::dot(d, forward));
        // Converts world units to pixels, so the range must not be zero. With a range of 140 and a
        // radius of 78, a mark 70 units away sits 39 pixels from the centre.
        p *= radius / range;
        float size = 9.f * scale_;
        // Stops a little inside the rim so the mark's own disc fits: 78 - 5.4 = 72.6 pixels at
        // scale 1.
        const float reach = radius - size * 0.6f;
        if (glm::length(p) > reach) {
            p = glm::normalize(p) * reach;  // beyond the map's range: held at its rim
            size *= 0.7f;
        }
        image(SpriteShape::Circle, {cx + p.x - size * 0.5f, cy + p.y - size * 0.5f, size, size}, m.color, 1.f);
    }
    const float me = 5.f * scale_;
    // The player is a white square at the centre, with a thin line upward for the way they face.
    rect({cx - me * 0.5f, cy - me * 0.5f, me, me}, {1, 1, 1, 1});
    rect({cx - 1.f, cy, 2.f, me * 2.2f}, {1, 1, 1, 0.9f});
}

void UiRenderer::closeButton(const ScreenRect& r) {
    // The pale disc is inset by three pixels, so the dark one shows as a ring of that width around
    // it, whatever the window's scale.
    image(SpriteShape::Circle, r, {0.f, 0.f, 0.f, 0.75f}, 1.f);
    image(SpriteShape::Circle, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, {0.92f, 0.92f, 0.9f, 0.95f}, 1.f);
    textBox("X", r, r.h * 0.55f, {0.1f, 0.1f, 0.1f, 1.f}, 1, false);
}

void UiRenderer::notices(const Notices& n) {
    // A strip a notice across the top, the newest lowest, as tall as its wrapped text; each
    // fades out in its last second.
    const float w = float(width_), h = float(height_);
    const float size = 20.f * scale_, margin = 12.f * scale_;
    const ScreenRect across{w * 0.15f, 0.f, w * 0.7f, 0.f};
    float top = h - margin;
    // Walks the list from its back, stacking downward: top is the upper edge of the next strip and
    // drops by a strip and a gap each time.
    for (auto it = n.shown().rbegin(); it != n.shown().rend(); ++it) {
        // Stays at 1 until a second is left, then follows the time: 0.4 s left gives 0.4.
        const float alpha = std::clamp(it->secondsLeft, 0.f, 1.f);
        const std::size_t lines = wrapText(regular_, it->text, size, across.w - 2.f * margin).size();
        // Counts at least one line, so a notice that wraps to nothing still gets a strip of normal
        // height.
        const float height = float(std::max<std::size_t>(lines, 1)) * regular_.lineHeight(size) + 2.f * margin;
        const ScreenRect strip{across.x, top - height, across.w, height};
        rect(strip, {0.12f, 0.03f, 0.02f, 0.85f * alpha});
        textBox(it->text, {strip.x + margin, strip.y, strip.w - 2.f * margin, strip.h}, size, {1.f, 0.92f, 0.8f, alpha}, 1);
        top -= height + margin * 0.5f;
    }
}

void UiRenderer::ads(const AdScreen& s) {
    const float w = float(width_), h = float(height_);
    // The banner gives way to a full-screen ad.
    if (s.banner && s.kind == AdScreen::Kind::None) {
        const ScreenRect b = HouseAds::bannerRect(width_, height_);
        image(SpriteShape::Panel, b, {0.1f, 0.16f, 0.09f, 0.92f}, scale_);
        textBox("TALLGRASS LODGE  -  twenty missions await", {b.x, b.y, b.w, b.h}, 22.f * scale_,
                {0.95f, 0.8f, 0.35f, 1.f}, 1);
    }
    if (s.kind == AdScreen::Kind::None) return;
    if (s.kind == AdScreen::Kind::Interstitial) {
        rect({0, 0, w, h}, {0.04f, 0.06f, 0.04f, 0.97f});
        const ScreenRect card{w * 0.5f - 420.f * scale_, h * 0.5f - 220.f * scale_, 840.f * scale_, 440.f * scale_};
        image(SpriteShape::Panel, card, {0.16f, 0.24f, 0.13f, 1.f}, scale_);
        textBox("TALLGRASS OUTFITTERS", {card.x, card.y + card.h * 0.62f, card.w, card.h * 0.3f}, 52.f * scale_,
                {0.95f, 0.8f, 0.35f, 1.f}, 1);
        textBox("Rifles, scopes and the quiet of the plains.", {card.x, card.y + card.h * 0.4f, card.w, card.h * 0.2f},
                28.f * scale_, {1, 1, 1, 1}, 1);
        textBox("Visit the lodge shop between missions.", {card.x, card.y + card.h * 0.15f, card.w, card.h * 0.2f},
                24.f * scale_, {0.8f, 0.85f, 0.75f, 1}, 1);
    } else {
        // A short house video: a sunset over the grass that brightens as it plays.
        const float t = s.progress;
        const int bands = 12;
        for (int i = 0; i < bands; ++i) {
            const float f = float(i) / float(bands);
            const Vec3 top(0.2f + 0.5f * t, 0.25f + 0.3f * t, 0.45f), bottom(0.85f, 0.45f + 0.2f * t, 0.2f);
            // Bands are stacked from the bottom up and blended from the bottom colour toward the
            // top one. The extra pixel of height overlaps the next band, hiding seams where edges
            // fall between pixels.
            rect({0, h * f, w, h / float(bands) + 1}, Vec4(glm::mix(bottom, top, f), 1.f));
        }
        // The sun rises from behind the grass.
        const float sun = h * (0.18f + 0.1f * t);
        // At progress 0 the sun's centre is just above the grass line, at 0.298 of the height, and
        // its lower part is hidden. At 1 it is at 0.476 with a radius of 0.14, clear of the grass.
        // The grass must be drawn after it for this to work.
        image(SpriteShape::Circle, {w * 0.62f - sun * 0.5f, h * 0.28f + sun * (0.1f + t * 0.6f) - sun * 0.5f, sun, sun},
              {1.f, 0.85f, 0.5f, 0.9f}, 1.f);
        rect({0, 0, w, h * 0.28f}, {0.18f, 0.24f, 0.1f, 1.f});
        textBox(s.caption.empty() ? "A WORD FROM THE LODGE" : s.caption,
                {0, h * 0.62f, w, h * 0.2f}, 44.f * scale_, {1, 1, 1, 1}, 1);
        char left[48];
        // Rounds up, so 2.1 s reads as 3 and the count reaches 0 only when no time is left.
        std::snprintf(left, sizeof left, "video ends in %d s", int(std::ceil(s.secondsLeft)));
        textBox(left, {0, h * 0.06f + 30.f * scale_, w, 30.f * scale_}, 22.f * scale_, {1, 1, 1, 0.9f}, 1);
        const ScreenRect bar{w * 0.1f, h * 0.06f, w * 0.8f, 10.f * scale_};
        rect(bar, {0, 0, 0, 0.5f});
        // The filled part follows the same progress as the sky and sun, reaching the full width at
        // 1.
        rect({bar.x, bar.y, bar.w * t, bar.h}, {0.95f, 0.8f, 0.35f, 1.f});
    }
    // Comes last for both full-screen kinds so that nothing of the ad covers it; the banner has
    // left the method before this point.
    closeButton(HouseAds::closeButton(width_, height_));
}

} // namespace tg
