#pragma once
// Runs a mission's end states and in-game menus: pause and resume, game over, level
// complete with its reward and progress, replay and the way home. Binds the zoom slider
// to the gun and carries out the death of the protected deer. Lives on "GUI_Manager".

#include "platform/Component.h"
#include "platform/kit/Gun.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"

namespace tg {

class ScreenFader;

class GameManagerScript : public Component {
public:
    Ref<Gun> player;  // the gun in use: bound at the mission's start and again when the hunt starts
    Ref<Camera> fpsCam;
    Ref<Slider> zoomSlider;
    Ref<SceneObject> deerImg;  // the target-count display
    Ref<SceneObject> timer;    // the countdown display
    Ref<SceneObject> actionCam;
    Ref<SceneObject> PauseMenuPanel;
    Ref<SceneObject> gameOverPanel;
    Ref<SceneObject> levelCompletePanel;
    Ref<SceneObject> RewardedVideoPanel;

    /// Read by the level buttons to dim themselves; only the level manager's Play writes it.
    static bool levelfailalpha;
    Ref<SceneObject> forestSound;

    static Ref<GameManagerScript> Instance;

    void onStart() override;
    void onFrame() override;

    void PauseMenu();
    void Resume();
    void GameOver();
    void LevelComplete();
    void ChangeZoom(Slider* slider);
    void Replay();
    void Home();
    void NextLevel();
    void LevelCompleted();
    void InstructionPlay();
    void closePanel(SceneObject* ths);
    void PreyDeath();
    void InvokePreyDeath();

private:
    void bindZoomSlider();
    Gun* gunInUse() const;
    void watchForFailure();
    void startCompletion();
    void fadeToCompletion();
    void showAdvertising();
    void payReward();
    void setHudShown(bool shown);
    void setShown(const Ref<SceneObject>& o, bool shown);
    ScreenFader* fader() const;

    float zoomValue = 0.f;
    bool zoom = false;
    bool once = false;
    bool LvlOnce = false;
    bool LvlOnce1 = false;
    bool levelCompleted = false;
    bool preyDeath = false;
    bool preydeathSound = false;
    bool musc = false;
    Vec3 plyrStartpos{0, 0, 0};
    bool ended = false;  // game over or level complete has been shown
};

} // namespace tg
