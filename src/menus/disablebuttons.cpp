/*
 * Polls a static flag every frame and sets the group's alpha to 0 or 1.
 */
#include "menus/disablebuttons.h"

#include "mission/GameManagerScript.h"
#include "platform/ui/CanvasGroup.h"

namespace tg {

void disablebuttons::onFrame() {
    if (CanvasGroup* g = get<CanvasGroup>()) g->alpha = GameManagerScript::levelfailalpha ? 0.f : 1.f;
}

TG_COMPONENT(disablebuttons) {}

} // namespace tg
