#include "mission/TextTyper.h"

#include "mission/LevelManager.h"
#include "mission/Letters.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Raycaster.h"

namespace tg {

bool TextTyper::chkTrue = false;

void TextTyper::Messenger(std::string str) {
    message = std::move(str);
    once = true;
    startRoutine(TypeText());
    if (SceneObject* panel = Instructions.get()) panel->setActive(true);
}

Routine TextTyper::TypeText() {
    // A copy: a second Messenger may replace `message` while this one types.
    const std::vector<std::string> letters = splitCharacters(message);
    for (const std::string& letter : letters) {
        if (Text* t = textComp.get()) t->text += letter;
        co_await nextFrame();
        co_await waitSeconds(letterPause);
    }
}

void TextTyper::onStart() {
    activeGun = Ref<Gun>(engine().findComponent<Gun>());
    if (Gun* gun = activeGun.get()) gun->setEnabled(false);
    chkTrue = false;
}

void TextTyper::onFrame() {
    const Text* t = textComp.get();
    if (!t || !once || t->text != message) return;
    if (SceneObject* b = button.get()) b->setActive(true);
    once = false;
}

void TextTyper::DeActive() {
    if (SceneObject* d = Dimg.get()) d->setActive(true);
    if (SceneObject* cc = controlsCanvas.get())
        if (auto* canvas = cc->get<Canvas>()) canvas->setEnabled(true);
    if (Gun* gun = activeGun.get()) gun->setEnabled(true);
    chkTrue = true;
    if (SceneObject* t = timer.get()) t->setActive(true);
    LevelManager::levelsActivated = true;
    if (SceneObject* d = Dimg.get())
        if (auto* raycaster = d->getInParents<Raycaster>()) raycaster->setEnabled(false);
    if (SceneObject* panel = Instructions.get()) panel->setActive(false);
}

TG_COMPONENT(TextTyper) {
    c.field("letterPause", &TextTyper::letterPause);
    c.field("textComp", &TextTyper::textComp);
    c.field("Instructions", &TextTyper::Instructions);
    c.field("controlsCanvas", &TextTyper::controlsCanvas);
    c.field("Dimg", &TextTyper::Dimg);
    c.field("timer", &TextTyper::timer);
    c.field("button", &TextTyper::button);
    c.staticField("chkTrue", &TextTyper::chkTrue);
    c.op("Messenger", &TextTyper::Messenger);
    c.op("DeActive", &TextTyper::DeActive);
}

} // namespace tg
