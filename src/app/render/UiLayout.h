#pragma once
// Where every widget of the running scene is on the window this frame: the active canvases in
// their sort order, each laid out by its rectangles against the canvas's reference resolution
// and scaled to the window (uniformly, so text keeps its shape; the edges follow the window's
// sides). The interface is drawn from this, and pointer input hit-tests the same list, so what
// a player presses is what they see.

#include "platform/Math.h"
#include "platform/ui/RectBox.h"

#include <string>
#include <string_view>
#include <vector>

namespace tg {

class Button;
class Engine;
class FontAtlas;
class Image;
class SceneObject;
class Slider;
class Text;

struct UiNode {
    SceneObject* object = nullptr;
    ScreenRect rect;          // window pixels, origin bottom left
    float alpha = 1.f;        // the canvas groups above it, multiplied
    float scale = 1.f;        // pixels per reference unit of its canvas
    Image* image = nullptr;   // when enabled
    Text* text = nullptr;     // when enabled
    Button* button = nullptr;
    Slider* slider = nullptr;
    bool takesPointer = false;  // its canvas has an active raycaster and no group blocks it
    int depth = 0;              // levels below the canvas
};

/// What a pointer lands on: the widget hit, and the button or slider that answers it (the
/// widget itself or the nearest parent that is one). Both empty: nothing takes the pointer
/// there. A widget with neither answering: a panel that swallows the touch.
struct UiHit {
    const UiNode* node = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

class UiLayout {
public:
    /// Lays out every active canvas of the running scene on a window of `width` x `height` pixels.
    void build(const Engine& engine, int width, int height);
    const std::vector<UiNode>& nodes() const { return nodes_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The topmost widget under `pixel` (origin bottom left) that takes the pointer.
    UiHit hit(Vec2 pixel) const;
    /// The laid-out rectangle of `object` this frame; nullptr when it is not on screen.
    const UiNode* find(const SceneObject* object) const;

    /// The uniform scale of a canvas of reference resolution `reference` on this window.
    static float scaleFor(Vec2 reference, int width, int height);

private:
    void visit(SceneObject& o, const ScreenRect& parent, float alpha, bool takesPointer, float scale, int depth);

    std::vector<UiNode> nodes_;
    int width_ = 0, height_ = 0;
};

/// Splits `text` into the lines it shows as in a box `width` wide: at its newlines, and
/// between words where a line would grow too wide (a single word wider than the box keeps a
/// line of its own).
std::vector<std::string> wrapText(const FontAtlas& font, std::string_view text, float size, float width);

/// Text this big (in pixels) is set in the heavy face.
inline constexpr float kHeavyTextFrom = 30.f;
/// The sizes the interface's two faces are baked at (the regular and the heavy one).
inline constexpr float kRegularFaceBake = 48.f, kHeavyFaceBake = 64.f;

/// A text set in its box as the interface draws it: the face, and each line with its pen on
/// the baseline (window pixels, y up).
struct PlacedText {
    struct Line {
        std::string text;
        Vec2 pen{0, 0};
    };
    bool heavy = false;
    float size = 0.f;
    std::vector<Line> lines;
};

/// Sets `text` of `size` pixels in `box` (`alignment` 0 left, 1 centre, 2 right): wrapped to
/// the box's width; a line or two sit in the middle of the box, more read from its top.
PlacedText placeText(const FontAtlas& regular, const FontAtlas& heavy, std::string_view text, const ScreenRect& box,
                     float size, int alignment);
/// The rectangle the letters of a placed text cover; empty (zero size) when none show.
ScreenRect inkOf(const FontAtlas& regular, const FontAtlas& heavy, const PlacedText& placed);

} // namespace tg
