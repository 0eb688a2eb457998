/*
 * Turns one WorldView and a screen size into flat lists of boxes, discs, triangles and labels in
 * pixels, drawing nothing itself. layout() is the way in: it fits the lens square to the screen,
 * fills what lies outside it, then has addReticle() and addWind() append to the same lists. The
 * lens radius has to be set first, since the reticle and the readouts along the rim are measured
 * from it. The text helpers and windOnDial() keep no state, so they can be called alone.
 */
#include "app/render/ScopeOverlay.h"

#include "app/render/SceneView.h"
#include "app/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tg {

namespace {

/// The lens window's radius as a share of the square it sits in (the scope mask's edge).
constexpr float kLensShare = Sprites::kLensWindow * 0.5f;
/// The heavy posts stop this share of the radius from the middle; the mil dots lie inside.
constexpr float kPostShare = 0.45f;
constexpr int kDotsPerSide = 4;

const Vec4 kSurround{0.f, 0.f, 0.f, 1.f};
const Vec4 kInk{0.02f, 0.02f, 0.02f, 0.95f};
const Vec4 kCentre{0.85f, 0.1f, 0.05f, 0.95f};
const Vec4 kReadout{1.f, 0.8f, 0.36f, 1.f};   // the lit figures
const Vec4 kCaption{0.78f, 0.78f, 0.74f, 0.85f};
const Vec4 kDial{0.08f, 0.09f, 0.08f, 0.85f};

} // namespace

std::string ScopeOverlay::powerText(float m) {
    char buf[32];
    const float whole = std::round(m);
    // Powers within 0.05 of a whole number lose their decimal, so 7.96 shows as 8 and "8.0" does
    // not appear, while 4.5 keeps its one decimal. The two escaped bytes are the multiplication
    // sign in UTF-8.
    if (std::abs(m - whole) < 0.05f) std::snprintf(buf, sizeof buf, "%d\xc3\x97", int(whole));
    else std::snprintf(buf, sizeof buf, "%.1f\xc3\x97", double(m));
    return buf;
}

std::string ScopeOverlay::rangeText(float metres) {
    // Written as a negated test so that NaN, which fails every comparison, gets the dashes along
    // with the negative "no reading" values.
    if (!(metres >= 0.f)) return "--- m";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d m", int(std::lround(metres)));
    return buf;
}

std::string ScopeOverlay::windText(float speed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m/s", double(std::max(speed, 0.f)));
    return buf;
}

Vec2 ScopeOverlay::windOnDial(const Vec3& wind, const Quat& eyeRotation) {
    // The dial lies flat: what the eye faces is up, its right is right, whatever the pitch.
    Vec3 forward = forwardOf(eyeRotation);
    forward.y = 0.f;
    // Looking straight up or down leaves no level heading, so the top of the head stands in: it
    // points ahead when looking down and behind when looking up, hence the sign change.
    if (glm::length(forward) < 1e-4f) forward = upOf(eyeRotation) * (forwardOf(eyeRotation).y > 0.f ? -1.f : 1.f);
    forward.y = 0.f;
    if (glm::length(forward) < 1e-4f) return Vec2(0);
    forward = glm::normalize(forward);
    // The level heading turned a quarter to the right. Facing +Z gives +X, so a wind of (3, 0, 0)
    // becomes (3, 0) here and (1, 0) on return: an arrow pointing right.
    const Vec3 right(forward.z, 0.f, -forward.x);
    const Vec2 flat(glm::dot(wind, right), glm::dot(wind, forward));
    const float speed = glm::length(flat);
    return speed > 1e-4f ? flat / speed : Vec2(0);
}

void ScopeOverlay::addReticle(const Vec2& c, float radius) {
    // Recovers the side of the lens square, so line widths grow with the picture: a 1080 pixel
    // side gives hairs of 1.8 and posts of about 9.8 pixels. The minimums keep both visible in a
    // small window.
    const float side = radius / kLensShare;
    const float fine = std::max(1.f, side / 600.f), heavy = std::max(3.f, side / 110.f);
    const float post = radius * kPostShare;
    reticle.push_back({{c.x - radius, c.y - fine * 0.5f, radius * 2, fine}, kInk});
    reticle.push_back({{c.x - fine * 0.5f, c.y - radius, fine, radius * 2}, kInk});
    reticle.push_back({{c.x - radius, c.y - heavy * 0.5f, radius - post, heavy}, kInk});
    reticle.push_back({{c.x + post, c.y - heavy * 0.5f, radius - post, heavy}, kInk});
    // With y running up this is the bottom post; the top has the fine hair alone.
    reticle.push_back({{c.x - heavy * 0.5f, c.y - radius, heavy, radius - post}, kInk});
    // The mil dots: evenly between the middle and the posts, round, on all four hairs.
    const float spacing = post / float(kDotsPerSide + 1), dot = std::max(1.5f, fine * 2.2f);
    // Four dots make five gaps, so the spacing is 0.09 of the radius: dots at 0.09, 0.18, 0.27 and
    // 0.36, with the post starting at 0.45.
    for (int i = 1; i <= kDotsPerSide; ++i)
        for (float s : {-1.f, 1.f}) {
            dots.push_back({{c.x + s * spacing * float(i), c.y}, dot, kInk});
            dots.push_back({{c.x, c.y + s * spacing * float(i)}, dot, kInk});
        }
    dots.push_back({c, std::max(2.f, side / 300.f), kCentre});
}

// Appends the dial, its hub, the arrow and the speed label. The arrow has one length at every
// speed; only the label tells the strength.
void ScopeOverlay::addWind(const WorldView& view, const Vec2& c, float r, float scale) {
    discs.push_back({c, r, kDial});
    discs.push_back({c, r * 0.12f, kCaption});
    const Vec2 d = windOnDial(view.wind, view.rotation);
    // Level speed only, to match windOnDial(), which also drops the vertical part.
    const float speed = glm::length(Vec2(view.wind.x, view.wind.z));
    // The direction has length 1 or 0, so 0.5 just tells the two apart. The speed limit hides the
    // arrow when the label would read about 0.0.
    if (glm::length(d) > 0.5f && speed > 0.05f) {
        const Vec2 across(d.y, -d.x);
        // Measured from the dial's middle, both ends stay inside its edge, and the shaft meets the
        // head at the neck.
        const Vec2 tail = c - d * (r * 0.62f), neck = c + d * (r * 0.2f), tip = c + d * (r * 0.78f);
        const float shaft = r * 0.09f, head = r * 0.3f;
        arrow.push_back({tail - across * shaft, neck - across * shaft, neck + across * shaft, kReadout});
        arrow.push_back({tail - across * shaft, neck + across * shaft, tail + across * shaft, kReadout});
        arrow.push_back({neck - across * head, tip, neck + across * head, kReadout});
    }
    labels.push_back({windText(speed), {c.x - r * 2.f, c.y - r - 28.f * scale, r * 4.f, 24.f * scale}, 19.f * scale,
                      kReadout, 1});
}

ScopeOverlay ScopeOverlay::layout(const WorldView& view, int width, int height, float scale) {
    ScopeOverlay o;
    // A window of no size counts as one pixel, which keeps the lens radius above zero.
    const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    const float side = std::min(w, h);
    const float x0 = (w - side) * 0.5f, y0 = (h - side) * 0.5f;
    o.lens = {x0, y0, side, side};
    o.lensRadius = side * kLensShare;
    if (x0 > 0) {
        // The strips reach one pixel into the lens square so that no seam shows where x0 falls on
        // a fraction.
        o.surround.push_back({{0, 0, x0 + 1, h}, kSurround});
        o.surround.push_back({{x0 + side - 1, 0, w - x0 - side + 1, h}, kSurround});
    }
    // At most one pair of strips is made, because the square's side equals the shorter screen
    // side.
    if (y0 > 0) {
        o.surround.push_back({{0, 0, w, y0 + 1}, kSurround});
        o.surround.push_back({{0, y0 + side - 1, w, h - y0 - side + 1}, kSurround});
    }
    const Vec2 c(w * 0.5f, h * 0.5f);
    const float r = o.lensRadius;
    o.addReticle(c, r);

    char zoom[32] = "";
    // The index counts from 0 but is shown from 1: index 2 of 5 steps reads "ZOOM 3/5".
    if (view.zoomSteps > 0) std::snprintf(zoom, sizeof zoom, "ZOOM %d/%d", view.zoomIndex + 1, view.zoomSteps);
    // Beside the lens on the right, clear of the zoom slider at the screen's edge.
    const float left = x0 + side + 16.f * scale, right = w - 110.f * scale;
    // At 1280 x 720 and scale 1 the column runs from 1016 to 1170, 154 pixels, which is enough. At
    // 960 x 720 it would run from 856 to 850, so the readouts go to the rim.
    o.readoutsBeside = right - left >= 120.f * scale;
    if (o.readoutsBeside) {
        const float x = left, width = right - left;
        // `y` is the bottom edge of the text box, whose height leaves 1.3 times the text size.
        auto line = [&](std::string text, float y, float size, const Vec4& color) {
            o.labels.push_back({std::move(text), {x, y, width, size * 1.3f}, size, color, 1});
        };
        line(powerText(view.magnification), c.y + 95.f * scale, 46.f * scale, kReadout);
        line(zoom, c.y + 68.f * scale, 17.f * scale, kCaption);
        line("RANGE", c.y + 22.f * scale, 16.f * scale, kCaption);
        line(rangeText(view.range), c.y - 20.f * scale, 34.f * scale, kReadout);
        line("WIND", c.y - 58.f * scale, 16.f * scale, kCaption);
        o.addWind(view, {x + width * 0.5f, c.y - 100.f * scale}, 30.f * scale, scale);
    } else {
        // Along the lower rim, either side of the bottom post.
        const float y = c.y - r * 0.72f, size = 30.f * scale, span = r * 0.6f;
        // Power ends and range begins 0.12 of the radius from the middle, which leaves the bottom
        // post a gap between them.
        o.labels.push_back({powerText(view.magnification), {c.x - r * 0.12f - span, y, span, size * 1.3f}, size, kReadout, 2});
        o.labels.push_back({rangeText(view.range), {c.x + r * 0.12f, y, span, size * 1.3f}, size, kReadout, 0});
        o.labels.push_back({zoom, {c.x - r * 0.12f - span, y - 22.f * scale, span, 20.f * scale}, 16.f * scale, kCaption, 2});
        o.addWind(view, {c.x + r * 0.5f, c.y - r * 0.42f}, 24.f * scale, scale);
    }
    return o;
}

} // namespace tg
