#pragma once
// What the scope puts over the picture, laid out in screen pixels (origin bottom left, y up)
// without a GPU, so it can be tested: the lens (a round window with a little vignette and a
// dark rim) in a darkened surround, the mil-dot reticle, and the readouts: the power of the
// zoom step ("8×"), the range to what is under the reticle ("152 m") and an arrow that shows
// where the scene's wind blows, seen from the eye ("2.7 m/s").
//
// The readouts stand in the dark surround beside the lens where there is room for them (a
// wide screen), else along the lens's lower rim.

#include "platform/Math.h"
#include "platform/ui/RectBox.h"

#include <string>
#include <vector>

namespace tg {

struct WorldView;

class ScopeOverlay {
public:
    struct Box {
        ScreenRect rect;
        Vec4 color{0, 0, 0, 1};
    };
    struct Disc {
        Vec2 centre{0, 0};
        float radius = 0.f;
        Vec4 color{0, 0, 0, 1};
    };
    struct Triangle {
        Vec2 a{0, 0}, b{0, 0}, c{0, 0};
        Vec4 color{1, 1, 1, 1};
    };
    struct Label {
        std::string text;
        ScreenRect box;
        float size = 20.f;
        Vec4 color{1, 1, 1, 1};
        int alignment = 1;  // 0 left, 1 centre, 2 right
    };

    /// The lens: a square of `side` pixels at (x, y) holding the round window.
    ScreenRect lens;
    float lensRadius = 0.f;  // the open window's radius, pixels
    std::vector<Box> surround;   // what covers the screen beyond the lens's square
    std::vector<Box> reticle;    // the fine hairs and heavy posts
    std::vector<Disc> dots;      // the mil dots and the centre point
    std::vector<Disc> discs;     // the readouts' backing (the wind dial)
    std::vector<Triangle> arrow; // the wind arrow
    std::vector<Label> labels;
    /// Where the readouts went: beside the lens, or inside along its rim.
    bool readoutsBeside = false;

    /// Lays out the scope of `view` on a `width` x `height` screen whose interface is drawn
    /// `scale` times the size it has on a 1280 x 720 one.
    static ScopeOverlay layout(const WorldView& view, int width, int height, float scale);

    /// "8×" for a whole power, else one decimal ("4.5×").
    static std::string powerText(float magnification);
    /// "152 m", or "--- m" without a reading.
    static std::string rangeText(float metres);
    /// "2.7 m/s", one decimal.
    static std::string windText(float speed);
    /// Which way the wind blows on screen: x to the right, y away from the eye (up on the dial),
    /// of unit length; zero for no wind (or wind straight up or down).
    static Vec2 windOnDial(const Vec3& wind, const Quat& eyeRotation);

private:
    void addReticle(const Vec2& centre, float radius);
    void addWind(const WorldView& view, const Vec2& centre, float radius, float scale);
};

} // namespace tg
