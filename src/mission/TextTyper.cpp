/*
 * Types a briefing into a text field and keeps the gun disabled until the player dismisses it.
 * Messenger stores the text and starts the TypeText routine; onFrame watches the field until it
 * equals the whole message and then shows the button; the button calls DeActive, which hands over
 * to play. The static chkTrue is cleared in onStart and set by DeActive.
 */
#include "mission/TextTyper.h"

#include "mission/LevelManager.h"
#include "mission/Letters.h"
#include "mission/Timer.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Raycaster.h"

namespace tg {

bool TextTyper::chkTrue = false;

void TextTyper::Messenger(std::string str) {
    message = std::move(str);
    once = true;
    // TypeText runs up to its first wait while this line is evaluated, so `message` must already
    // be set.
    startRoutine(TypeText());
    if (SceneObject* panel = Instructions.get()) panel->setActive(true);
}

Routine TextTyper::TypeText() {
    // A copy: a second Messenger may replace `message` while this one types.
    const std::vector<std::string> letters = splitCharacters(message);
    for (const std::string& letter : letters) {
        if (Text* t = textComp.get()) t->text += letter;
        co_await nextFrame();
        // Counted from the frame after the letter. With 20 ms frames a pause of 0.05 s ends three
        // frames later, so letters come 80 ms apart.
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
    // `once` lets the button be shown one time per message. An empty message matches an empty
    // field at the next frame step.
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
    // The countdown moves only while this object is active, so this line is what starts it.
    if (SceneObject* t = timer.get()) t->setActive(true);
    LevelManager::levelsActivated = true;
    if (SceneObject* d = Dimg.get())
        if (auto* raycaster = d->getInParents<Raycaster>()) raycaster->setEnabled(false);
    if (SceneObject* panel = Instructions.get()) panel->setActive(false);
}

void TextTyper::checkContract(ContractCheck& check) const {
    // need() reports an unset reference itself; the && keeps the second test from following it.
    if (check.need(textComp, "TextTyper.textComp") && !textComp->text.empty())
        check.problem(textComp->object(), "the briefing text must start empty, or its button never shows");
    if (check.need(Instructions, "TextTyper.Instructions") && Instructions->activeSelf())
        check.problem(*Instructions, "the briefing panel starts shown; the mission opens it");
    if (check.need(controlsCanvas, "TextTyper.controlsCanvas") && !controlsCanvas->get<Canvas>())
        check.problem(*controlsCanvas, "the touch controls object carries no Canvas");
    check.need(Dimg, "TextTyper.Dimg");
    if (check.need(timer, "TextTyper.timer")) {
        if (!timer->get<Timer>()) check.problem(*timer, "the countdown display carries no Timer");
        if (timer->activeSelf()) check.problem(*timer, "the countdown display starts shown; the countdown would run during the briefing");
    }
    if (check.need(button, "TextTyper.button")) {
        // The operation name here must match the one registered with TG_OP below.
        if (!bindsTo(button->get<Button>(), "TextTyper", "DeActive"))
            check.problem(*button, "the briefing button is not bound to TextTyper.DeActive");
        if (button->activeSelf()) check.problem(*button, "the briefing button starts shown; it shows when the text is typed");
    }
}

TG_COMPONENT(TextTyper) {
    TG_FIELD(c, letterPause);
    TG_FIELD(c, textComp);
    TG_FIELD(c, Instructions);
    TG_FIELD(c, controlsCanvas);
    TG_FIELD(c, Dimg);
    TG_FIELD(c, timer);
    TG_FIELD(c, button);
    TG_STATIC_FIELD(c, chkTrue);
    TG_OP(c, Messenger);
    TG_OP(c, DeActive);
}

} // namespace tg
