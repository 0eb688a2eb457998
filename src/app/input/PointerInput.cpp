/*
 * Follows each touch from its start to its lift and turns it into slide and press actions on the
 * input. The widget under the first contact is remembered in held_, by touch id, across frames;
 * later touches of that id act on that widget wherever the finger has moved.
 */
#include "app/input/PointerInput.h"

#include "platform/Engine.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <algorithm>

namespace tg {

PointerInput::Held* PointerInput::find(int touch) {
    for (Held& h : held_)
        if (h.touch == touch) return &h;
    return nullptr;
}

float PointerInput::sliderValueAt(const Slider& slider, const ScreenRect& r, Vec2 p) {
    const bool vertical = r.h > r.w;
    // A side of zero length gives 0 instead of a division by zero.
    const float t = vertical ? (r.h > 0 ? (p.y - r.y) / r.h : 0.f) : (r.w > 0 ? (p.x - r.x) / r.w : 0.f);
    return slider.minValue + (slider.maxValue - slider.minValue) * clamp01(t);
}

void PointerInput::apply(Input& in, const UiLayout& layout, Vec2 reference) {
    const Vec2 toPixels(float(layout.width()) / std::max(reference.x, 1.f),
                        float(layout.height()) / std::max(reference.y, 1.f));
    for (const Touch& t : in.touches) {
        const Vec2 p = t.position * toPixels;
        Held* held = find(t.id);
        if (t.phase == Touch::Phase::Began) {
            // A second start with a known id reuses its entry, so an id is held once.
            if (!held) {
                held_.push_back({t.id, {}, {}});
                held = &held_.back();
            }
            const UiHit h = layout.hit(p);
            held->button = Ref<Button>(h.button);
            held->slider = Ref<Slider>(h.slider);
        }
        // A touch whose start was not seen, or was forgotten by reset, does nothing until it
        // begins again.
        if (!held) continue;
        if (Slider* s = held->slider.get()) {
            // A slider that has left the layout gets no value.
            if (const UiNode* n = layout.find(&s->object())) {
                in.slide(uniquePath(s->object()), sliderValueAt(*s, n->rect, p));
            }
        }
        if (t.phase == Touch::Phase::Ended) {
            if (Button* b = held->button.get()) {
                const UiHit h = layout.hit(p);
                if (h.button == b) in.press(uniquePath(b->object()));
            }
            // Comes last, since erasing invalidates the held pointer.
            std::erase_if(held_, [&](const Held& x) { return x.touch == t.id; });
        }
    }
}

bool huntHasTheMouse(const Engine& engine, const UiLayout& layout) {
    // Stopped time frees the mouse even with a controller active.
    if (engine.time().timeScale <= 0.f) return false;
    if (!PlayerController::active(engine)) return false;
    const UiHit h = layout.hit(Vec2(float(layout.width()) * 0.5f, float(layout.height()) * 0.5f));
    return h.node == nullptr;
}

} // namespace tg
