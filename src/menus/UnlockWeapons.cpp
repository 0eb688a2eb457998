/*
 * Applies a stored purchase to the shop entry when the buy button starts.
 */
#include "menus/UnlockWeapons.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"

namespace tg {

void UnlockWeapons::onStart() {
    const SceneObject* entry = object().parent();
    if (!entry) {
        Log::error(object().path() + ": UnlockWeapons must sit in a weapon entry");
        return;
    }
    // A missing key reads as "locked", so the button stays.
    if (engine().settings().getString(entry->name(), "locked") != "Unlocked") return;
    if (Image* img = get<Image>()) img->setEnabled(false);
    if (SceneObject* s = select.get()) {
        if (Image* img = s->get<Image>()) img->setEnabled(true);
    } else {
        Log::error(object().path() + ": UnlockWeapons has no select button");
    }
    // Comes last, since it destroys the object this component sits on.
    engine().destroy(&object());
}

TG_COMPONENT(UnlockWeapons) { TG_FIELD(c, select); }

} // namespace tg
