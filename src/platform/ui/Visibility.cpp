/*
 * Answers isDrawn with two walks over the tree. The first goes up from the object, noting whether
 * a canvas encloses it and multiplying the alphas of the groups above. drawnBelow then carries
 * both values down, by value so that siblings do not affect each other, and stops at the first
 * thing drawn.
 */
#include "platform/ui/Visibility.h"

#include "platform/SceneObject.h"
#include "platform/render/Model.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tg {

namespace {

/// What the object draws of its own, given the alpha of the groups above it.
bool drawsItself(const SceneObject& o, bool widget, float alpha) {
    // Outside a canvas only a model counts; images, texts and sliders there are ignored.
    if (!widget) {
        const Model* m = o.get<Model>();
        return m && m->enabled();
    }
    if (alpha <= 0.f) return false;
    if (const Image* img = o.get<Image>(); img && img->enabled() && img->color.a > 0.f && img->fillAmount() > 0.f)
        return true;
    if (const Text* t = o.get<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0.f) return true;
    const Slider* s = o.get<Slider>();
    return s && s->enabled();
}

bool drawnBelow(const SceneObject& o, bool widget, float alpha) {
    // activeSelf is enough on the way down, since isDrawn has already checked the starting
    // object's ancestors.
    if (!o.activeSelf() || switchedOffButton(o)) return false;
    if (const Canvas* c = o.get<Canvas>()) {
        if (!c->enabled()) return false;
        widget = true;
    }
    // Applied before the object's own test, so a group also fades its own object: 0.5 above and
    // 0.4 here leave 0.2.
    if (const CanvasGroup* g = o.get<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    if (drawsItself(o, widget, alpha)) return true;
    for (const auto& child : o.children())
        if (drawnBelow(*child, widget, alpha)) return true;
    return false;
}

} // namespace

bool switchedOffButton(const SceneObject& o) {
    if (!o.get<Button>()) return false;
    const Image* img = o.get<Image>();
    // A button without an image is not switched off; its label can still be drawn.
    return img && !img->enabled();
}

bool isDrawn(const SceneObject& o) {
    if (!o.activeInTree()) return false;
    // What lies above the object: its canvases, groups and switched-off buttons.
    bool widget = false;
    float alpha = 1.f;
    // Starts at the parent because drawnBelow handles the object itself; starting here would count
    // its group's alpha twice.
    for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        if (switchedOffButton(*p)) return false;
        if (const Canvas* c = p->get<Canvas>()) {
            if (!c->enabled()) return false;
            widget = true;
        }
        if (const CanvasGroup* g = p->get<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    }
    return drawnBelow(o, widget, alpha);
}

} // namespace tg
