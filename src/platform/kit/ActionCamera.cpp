/*
 * Hands out the enabled action presets in turn, one per shot, and switches the camera on its own
 * object on and off. showView() and hideView() are counted, so overlapping shots share one view.
 */
#include "platform/kit/ActionCamera.h"

#include "platform/render/Camera.h"

namespace tg {

std::vector<ActionPreset*> ActionCamera::candidates() const {
    std::vector<ActionPreset*> out;
    if (presets.empty()) {
        object().getAllInChildren<ActionPreset>(out);
    } else {
        for (const auto& p : presets)
            if (ActionPreset* x = p.get()) out.push_back(x);
    }
    std::erase_if(out, [](const ActionPreset* p) { return !p->isActiveAndEnabled(); });
    return out;
}

ActionPreset* ActionCamera::presetForShot() {
    const auto list = candidates();
    if (list.empty()) return nullptr;
    // The list is rebuilt each time and may have shrunk: with next_ at 3 and two presets left,
    // index 1 is used and next_ becomes 0.
    ActionPreset* p = list[next_ % list.size()];
    next_ = (next_ + 1) % list.size();
    return p;
}

Camera* ActionCamera::view() const { return get<Camera>(); }

void ActionCamera::showView() {
    ++showing_;
    if (Camera* cam = view()) {
        cam->depth = viewDepth;
        cam->setEnabled(true);
    }
}

void ActionCamera::hideView() {
    // The camera goes off only with the last hide; a surplus hide cannot take the count below
    // zero.
    if (showing_ > 0) --showing_;
    if (showing_ > 0) return;
    if (Camera* cam = view()) cam->setEnabled(false);
}

void ActionCamera::onStart() {
    // Between shots the player's own camera shows the picture.
    if (!showing())
        if (Camera* cam = view()) cam->setEnabled(false);
}

TG_COMPONENT(ActionCamera) {
    TG_FIELD(c, presets);
    TG_FIELD(c, viewDepth);
}

} // namespace tg
