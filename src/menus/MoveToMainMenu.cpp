/*
 * Runs two things side by side from onStart: a background load of the menu scene and a timer that
 * sets Chek. onFrame joins them, letting the loaded scene take over only after the timer has
 * fired.
 */
#include "menus/MoveToMainMenu.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

namespace tg {

void MoveToMainMenu::onStart() {
    Chek = false;
    adSource = Ref<AudioSource>(get<AudioSource>());
    invoke("Muz", kSoundDelay);
    LoadYourAsyncScene();
    // Starts together with the load, so loading time counts toward the splash and is not added to
    // it.
    invoke("MainMenuScene", kSplashSeconds);
}

void MoveToMainMenu::onFrame() {
    SceneLoad* l = asyncLoad.get();
    if (!l) return;
    // Held back once nearly ready, released once the splash has had its time.
    if (l->progress() > kHoldAbove) l->allowActivation = false;
    // Stands after the hold so that it wins: past 0.85 the line above still writes false each
    // frame.
    if (Chek) l->allowActivation = true;
}

void MoveToMainMenu::Muz() {
    if (AudioSource* s = adSource.get()) s->play();
}

void MoveToMainMenu::MainMenuScene() { Chek = true; }

void MoveToMainMenu::LoadYourAsyncScene() { asyncLoad = engine().loadSceneInBackground(MainScene); }

void MoveToMainMenu::checkContract(ContractCheck& check) const {
    if (!object().get<AudioSource>()) check.problem("MoveToMainMenu needs the splash sound's AudioSource on its object");
    if (MainScene.empty()) check.problem("MoveToMainMenu.MainScene names no scene");
    else if (!std::filesystem::is_regular_file(check.engine().scenesDir() / (MainScene + ".json")))
        check.problem("MoveToMainMenu.MainScene: no scene \"" + MainScene + "\"");
}

TG_COMPONENT(MoveToMainMenu) {
    TG_FIELD(c, MainScene);
    TG_OP(c, Muz);
    TG_OP(c, MainMenuScene);
    TG_OP(c, LoadYourAsyncScene);
}

} // namespace tg
