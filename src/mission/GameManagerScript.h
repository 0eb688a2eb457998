#pragma once
// Runs a mission's end states and in-game menus: pause and resume, game over, level
// complete with its reward and progress, replay and the way home. Binds the zoom slider
// to the gun and carries out the death of the protected deer. Lives on "GUI_Manager".

#include "platform/Component.h"
#include "platform/kit/Gun.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <vector>

namespace tg {

class ScreenFader;

/// Why a mission failed, as the game-over panel tells the player.
enum class FailReason { None, TimeUp, Killed, GuardedZoneReached, ProtectedDeerShot, ProtectedDeerKilled };

/// The reason in a few words ("the time ran out"); empty for None.
const char* describeFailure(FailReason reason);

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

    /// The hunt's own controls (fire, infrared, the pause button, the vehicle's panel, the shot
    /// read-out): hidden while a panel is up, so nothing of the hunt shows through it.
    std::vector<Ref<SceneObject>> huntControls;
    /// The game-over panel's line that says why the mission failed.
    Ref<Text> failReasonText;

    static Ref<GameManagerScript> Instance;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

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
    /// The game over a bullet that met the protected deer hands over when it goes first.
    void ProtectedDeerShot();

    /// Game over for `why`; the first reason of the mission is the one kept and shown.
    void fail(FailReason why);
    FailReason failReason() const { return reason_; }
    /// Game over or level complete is shown: both are final until a scene is loaded.
    bool ended() const { return ended_ != End::None; }

private:
    void bindZoomSlider();
    Gun* gunInUse() const;
    void watchForFailure();
    void startCompletion();
    void fadeToCompletion();
    void showAdvertising();
    void payReward();
    /// The HUD objects and the hunt's controls, all that a panel puts away.
    std::vector<Ref<SceneObject>> hudObjects() const;
    void setHudShown(bool shown);
    void closePauseUnderEnd();
    FailReason reasonFromFlags() const;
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
    enum class End { None, GameOver, LevelComplete };
    End ended_ = End::None;
    FailReason reason_ = FailReason::None;
    bool paused_ = false;
    std::vector<Ref<SceneObject>> shownBeforePause_;  // what the pause hid, for resume to give back
};

} // namespace tg
