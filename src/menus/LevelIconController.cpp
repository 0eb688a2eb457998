#include "menus/LevelIconController.h"

#include "mission/MissionTable.h"
#include "mission/SettingsKeys.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace tg {

void LevelIconController::onStart() {
    // The rules only ever store 2 to 21 here; anything below 1 (an edited or damaged file)
    // would lock the first mission too, and nothing could unlock it again. The stored value
    // is left as it is.
    n = std::max(1, engine().settings().getInt(keys::kDeerLevelCompleted, 1));
}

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

void LevelIconController::checkContract(ContractCheck& check) const {
    const SceneObject& o = object();
    if (level < 1 || level > kMissionCount) check.problem("LevelIconController.level " + std::to_string(level) + " is no mission");
    const Button* b = o.get<Button>();
    bool bound = false;
    if (b)
        for (const auto& x : b->onClick)
            if (x.component == "MenuManager" && x.op == "PlayLevel" && !x.arg.empty() && x.arg.asInt() == level) bound = true;
    if (!b) check.problem("a level button needs a Button");
    else if (!bound) check.problem("the level button is not bound to MenuManager.PlayLevel with " + std::to_string(level));
    if (o.childCount() < 2) {
        check.problem("a level button needs its lock look (child 0) and its unlocked look (child 1)");
        return;
    }
    if (!o.child(0)->activeSelf()) check.problem(*o.child(0), "the lock look starts shown");
    if (o.child(1)->activeSelf()) check.problem(*o.child(1), "the unlocked look starts hidden");
}

TG_COMPONENT(LevelIconController) { TG_FIELD(c, level); }

} // namespace tg
