/*
 * Keeps the quality buttons in step with the stored setting, which is the only state: it is read
 * back each time the buttons are coloured.
 */
#include "platform/render/QualityChoice.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"

namespace tg {

void QualityChoice::onEnable() { show(); }

int QualityChoice::chosen() const {
    const int v = engine().settings().getInt(kKey, 1);
    return v >= 0 && v <= 2 ? v : 1;
}

void QualityChoice::Choose(int level) {
    if (level < 0 || level > 2) {
        Log::error("QualityChoice.Choose: " + std::to_string(level) + " is not a quality level (0, 1 or 2)");
        return;
    }
    // Stored before show(), which reads the setting again to find the button to light.
    engine().settings().setInt(kKey, level);
    show();
}

void QualityChoice::show() {
    const int c = chosen();
    // A button's index is its level; empty entries and buttons without an image are skipped.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (SceneObject* b = buttons[i].get())
            if (Image* img = b->get<Image>()) img->color = int(i) == c ? chosenColor : otherColor;
}

TG_COMPONENT(QualityChoice) {
    TG_FIELD(c, buttons);
    TG_FIELD(c, chosenColor);
    TG_FIELD(c, otherColor);
    TG_OP(c, Choose);
}

} // namespace tg
