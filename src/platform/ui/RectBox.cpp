/*
 * Computes a widget's rectangle from its parent's, recursing up through the boxes above it until a
 * canvas supplies its reference size.
 */
#include "platform/ui/RectBox.h"

#include "platform/ui/Canvas.h"

namespace tg {

ScreenRect RectBox::layout(const ScreenRect& p) const {
    const float ax0 = p.x + p.w * anchorMin.x, ay0 = p.y + p.h * anchorMin.y;
    const float ax1 = p.x + p.w * anchorMax.x, ay1 = p.y + p.h * anchorMax.y;
    ScreenRect r;
    // Parent width 1280, anchors 0 and 1, size -40: the width is 1240, and a centred pivot at 640
    // puts the left edge at 20.
    r.w = (ax1 - ax0) + size.x;
    r.h = (ay1 - ay0) + size.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + offset.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + offset.y;
    r.x = px - r.w * pivot.x;
    r.y = py - r.h * pivot.y;
    return r;
}

ScreenRect RectBox::screenRect() const {
    ScreenRect parent{0, 0, 1280, 720};
    const SceneObject* p = object().parent();
    while (p) {
        // Tested before the canvas: a box on the canvas's own object returns the full reference
        // rectangle anyway, by the check below.
        if (auto* box = p->get<RectBox>()) {
            parent = box->screenRect();
            break;
        }
        if (auto* canvas = p->get<Canvas>()) {
            parent = {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
            break;
        }
        p = p->parent();
    }
    if (auto* canvas = get<Canvas>()) return {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
    return layout(parent);
}

TG_COMPONENT(RectBox) {
    TG_FIELD(c, anchorMin);
    TG_FIELD(c, anchorMax);
    TG_FIELD(c, pivot);
    TG_FIELD(c, offset);
    TG_FIELD(c, size);
}

} // namespace tg
