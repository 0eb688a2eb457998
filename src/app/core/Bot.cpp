#include "app/core/Bot.h"

#include "mission/LevelManager.h"
#include "mission/TextTyper.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"

namespace tg {

bool pressBriefingButton(Engine& engine) {
    LevelManager* lm = LevelManager::instance.get();
    TextTyper* typer = lm ? lm->object().get<TextTyper>() : nullptr;
    SceneObject* b = typer ? typer->button.get() : nullptr;
    Button* button = b ? b->get<Button>() : nullptr;
    if (!button || !button->pressable()) return false;
    Ref<Button> ref(button);
    engine.input().uiActions.push_back([ref] {
        if (Button* btn = ref.get()) btn->press();
    });
    return true;
}

void IdlePlayer::beforeFrame(Engine& engine) {
    if (!dismissed_) dismissed_ = pressBriefingButton(engine);
}

std::unique_ptr<MissionPlayer> makeIdlePlayer() { return std::make_unique<IdlePlayer>(); }
std::unique_ptr<MissionPlayer> makeBotPlayer() { return std::make_unique<IdlePlayer>(); }

} // namespace tg
