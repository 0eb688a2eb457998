#pragma once
// Where a widget sits on screen, in reference-resolution units of its canvas: anchors
// (0..1 of the parent rectangle, origin bottom left), a pivot, an offset and a size.

#include "platform/Component.h"

namespace tg {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class RectBox : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};  // from the anchor point to the pivot
    Vec2 size{100, 100};  // added to the anchors' span (stretching anchors: size is the margin)

    /// The rectangle in reference units, given the parent's rectangle.
    ScreenRect layout(const ScreenRect& parent) const;
    /// The rectangle in reference units, walking up to the canvas.
    ScreenRect screenRect() const;
};

} // namespace tg
