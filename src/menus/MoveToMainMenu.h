#pragma once
// The splash: plays its sound 0.1 s in, loads the main menu in the background and holds the
// switch until 8 s of game time have passed, however early the menu is ready.
//
// Scene contract: put it in the splash scene on an object with the AudioSource of the
// splash sound; MainScene names the main-menu scene.

#include "platform/Component.h"

#include <memory>
#include <string>

namespace tg {

class AudioSource;
class SceneLoad;

class MoveToMainMenu : public Component {
public:
    std::string MainScene;

    static constexpr float kSoundDelay = 0.1f;
    static constexpr float kSplashSeconds = 8.f;
    static constexpr float kHoldAbove = 0.85f;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    void Muz();
    void MainMenuScene();
    void LoadYourAsyncScene();

    const std::shared_ptr<SceneLoad>& load() const { return asyncLoad; }

private:
    bool Chek = false;
    std::shared_ptr<SceneLoad> asyncLoad;
    Ref<AudioSource> adSource;
};

} // namespace tg
