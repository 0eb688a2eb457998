/*
 * Decides whether a button can be pressed and runs its bindings in list order. Pointer-like and
 * scripted presses share the same check.
 */
#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace tg {

bool Button::pressable() const {
    if (!isActiveAndEnabled() || !interactable) return false;
    if (const Image* img = object().get<Image>(); img && !img->enabled()) return false;
    // Starts at the button's own object, so a group there blocks too; a disabled group blocks
    // nothing.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* g = o->get<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable) return false;
    return true;
}

bool Button::press() {
    if (!pressable()) return false;
    // Copy: a binding may load a scene or destroy this button.
    const std::vector<Binding> bindings = onClick;
    // Results are ignored: press() reports that the button was pressed, even if a binding fails.
    for (const auto& b : bindings) b.fire();
    return true;
}

bool bindsTo(const Button* button, std::string_view component, std::string_view op) {
    if (!button) return false;
    for (const auto& b : button->onClick)
        if (b.component == component && b.op == op) return true;
    return false;
}

TG_COMPONENT(Button) {
    TG_FIELD(c, interactable);
    TG_FIELD(c, onClick);
    c.op("Press", &Button::pressVoid);
}

} // namespace tg
