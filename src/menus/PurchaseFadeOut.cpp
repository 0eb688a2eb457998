/*
 * Fades a text toward transparent black each frame, then resets and hides it.
 */
#include "menus/PurchaseFadeOut.h"

#include "platform/Engine.h"
#include "platform/ui/Text.h"

namespace tg {

void PurchaseFadeOut::onStart() {
    if (const Text* t = get<Text>()) temp = t->color;
}

void PurchaseFadeOut::onFrame() {
    Text* t = get<Text>();
    if (!t) return;
    // The fade slows as it nears zero, so a cut-off at 0.3 ends it.
    if (t->color.a > kHideAtAlpha) {
        t->color = lerpClamped(t->color, Vec4(0, 0, 0, 0), fadeSpeed * engine().time().deltaTime);
        return;
    }
    t->color = temp;
    object().setActive(false);
}

TG_COMPONENT(PurchaseFadeOut) {
    TG_FIELD(c, fadeSpeed);
    TG_FIELD(c, temp);
}

} // namespace tg
