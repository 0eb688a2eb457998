#include "menus/MoveToMainMenu.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

namespace tg {

void MoveToMainMenu::onStart() {
    Chek = false;
    adSource = Ref<AudioSource>(get<AudioSource>());
    invoke("Muz", kSoundDelay);
    LoadYourAsyncScene();
    invoke("MainMenuScene", kSplashSeconds);
}

void MoveToMainMenu::onFrame() {
    SceneLoad* l = asyncLoad.get();
    if (!l) return;
    // Held back once nearly ready, released once the splash has had its time.
    if (l->progress() > kHoldAbove) l->allowActivation = false;
    if (Chek) l->allowActivation = true;
}

void MoveToMainMenu::Muz() {
    if (AudioSource* s = adSource.get()) s->play();
}

void MoveToMainMenu::MainMenuScene() { Chek = true; }

void MoveToMainMenu::LoadYourAsyncScene() { asyncLoad = engine().loadSceneInBackground(MainScene); }

TG_COMPONENT(MoveToMainMenu) {
    c.field("MainScene", &MoveToMainMenu::MainScene);
    c.op("Muz", &MoveToMainMenu::Muz);
    c.op("MainMenuScene", &MoveToMainMenu::MainMenuScene);
    c.op("LoadYourAsyncScene", &MoveToMainMenu::LoadYourAsyncScene);
}

} // namespace tg
