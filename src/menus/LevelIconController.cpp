#include "menus/LevelIconController.h"

#include "mission/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"

namespace tg {

void LevelIconController::onStart() { n = engine().settings().getInt(keys::kDeerLevelCompleted, 1); }

void LevelIconController::onFrame() {
    // Read without the default on purpose: a fresh store shows 0 here.
    Log::info(std::to_string(engine().settings().getInt(keys::kDeerLevelCompleted)));
    Button* button = get<Button>();
    if (level > n) {
        if (button) button->setEnabled(false);
        return;
    }
    if (button) button->setEnabled(true);
    SceneObject& o = object();
    if (o.childCount() >= 1) o.child(0)->setActive(false);
    if (o.childCount() >= 2) o.child(1)->setActive(true);
}

TG_COMPONENT(LevelIconController) { c.field("level", &LevelIconController::level); }

} // namespace tg
