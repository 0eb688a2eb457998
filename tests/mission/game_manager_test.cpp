// The game manager: pause and resume, the advertising step, game over from every source,
// level completion by the fade path, reward and progress, zoom binding, the protected
// deer's death, replay and the way home.

#include "MissionScene.h"

#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioBus.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <functional>
#include <limits>

namespace tg::test {
namespace {

using MissionGameManager = MissionScene;

// What a pause or an end state hides and a resume during the hunt brings back. The touch controls
// and the pause button are checked in a test of their own.
const char* const kHud[] = {"/HUD/ZoomSlider", "/CountCanvas/DeerImg", "/HUD/TimerDisplay", "/ForestSound"};

TEST_F(MissionGameManager, BackKeyPausesAndResumeButtonResumes) {
    start(1, 3);
    dismissBriefing();
    frames(30);
    const float left = Timer::timeLeft;

    pressKey("escape");
    // The key is only read in a frame step, unlike the Resume button below, whose effect is
    // checked straight after the press.
    frames(1);
    EXPECT_TRUE(shown("/GUI_Manager/PausePanel"));
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_FALSE(Gun::showCrosshair);
    EXPECT_FALSE(shown("/ActionCam"));
    for (const char* h : kHud) EXPECT_FALSE(shown(h)) << h;
    EXPECT_TRUE(banner().bannerShown());

    // Two seconds of frames with the time scale at 0; the countdown must keep the very same value,
    // so an exact comparison is right.
    frames(120);
    EXPECT_EQ(Timer::timeLeft, left) << "the countdown stands still while paused";

    ASSERT_TRUE(at<Button>("/GUI_Manager/PausePanel/Resume")->press());
    EXPECT_FALSE(shown("/GUI_Manager/PausePanel"));
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_TRUE(Gun::showCrosshair);
    EXPECT_TRUE(shown("/ActionCam"));
    for (const char* h : kHud) EXPECT_TRUE(shown(h)) << h;
    EXPECT_FALSE(banner().bannerShown());
    // The display and time scale are back at once, but the countdown needs a frame to move.
    frames(1);
    EXPECT_LT(Timer::timeLeft, left);
}

// Three pauses walk through the choices: video ready, nothing ready, interstitial loaded. The
// counters are totals, so each check builds on the pause before it.
TEST_F(MissionGameManager, AdvertisingStepPrefersAReadyVideoElseShowsTheLoadedInterstitialAndRequestsTheNext) {
    start(1, 1);
    frames(1);
    EXPECT_FALSE(banner().bannerShown()) << "the set-up hides the banner";

    manager()->PauseMenu();  // a video is ready for the default placement
    EXPECT_EQ(video().shows(), 1);
    EXPECT_EQ(banner().interstitialRequests(), 0);
    EXPECT_TRUE(banner().bannerShown());
    manager()->Resume();

    // Takes the preferred choice away, so the next pauses have to fall back on the interstitial.
    video().setReady(VideoAds::kDefaultPlacement, false);
    manager()->PauseMenu();  // nothing loaded yet: nothing shown, one requested
    EXPECT_EQ(banner().interstitialShows(), 0);
    EXPECT_EQ(banner().interstitialRequests(), 1);
    manager()->Resume();
    // Gives the requested interstitial the frame it needs to load.
    frames(1);
    manager()->PauseMenu();  // loaded since the last frame
    EXPECT_EQ(banner().interstitialShows(), 1);
    // Showing one uses it up, so the same pause asks for its successor: one request from the
    // second pause and one from the third.
    EXPECT_EQ(banner().interstitialRequests(), 2);
    EXPECT_EQ(video().shows(), 1);
    EXPECT_EQ(video().shows(VideoAds::kRewardedPlacement), 0);
}

TEST_F(MissionGameManager, EachFailureFlagEndsInOneGameOver) {
    struct Case {
        const char* name;
        void (*raise)(GameManagerScript&);
    };
    // The prey case calls the delayed half of the prey's death directly, which skips the 1.5 s
    // that PreyDeath waits.
    const Case cases[] = {
        {"player dead", [](GameManagerScript&) { SelfDamage::gameOver = true; }},
        {"time over", [](GameManagerScript&) { Timer::timeOver = true; }},
        {"prey dead", [](GameManagerScript& gm) { gm.InvokePreyDeath(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(4, 2);
        dismissBriefing();
        frames(5);
        Gun* gun = at<Gun>("/Sniper2");
        // Set by hand so that the game over has a scope view to leave.
        gun->zooming = true;
        // The engine and its video counter live through all three cases, so each case measures the
        // difference and not the total.
        const int videosBefore = video().shows();

        c.raise(*manager());
        frames(1);
        EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
        EXPECT_EQ(timeScale(), 0.f);
        EXPECT_FALSE(gun->enabled());
        EXPECT_FALSE(gun->zooming);
        EXPECT_FALSE(shown("/ActionCam"));
        for (const char* h : kHud) EXPECT_FALSE(shown(h)) << h;
        // The cause is not taken back here, so a watch that did not remember having acted would
        // show another video in each of these frames.
        frames(30);
        EXPECT_EQ(video().shows(), videosBefore + 1) << "the flag watch acts once";
    }
}

// GameOver called directly does not count as the watch having acted. A flag raised later therefore
// runs the game over again, once, which the second video shows.
TEST_F(MissionGameManager, DirectGameOverLeavesTheFlagWatchArmed) {
    start(5, 1);
    dismissBriefing();
    frames(5);
    manager()->GameOver();
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
    EXPECT_EQ(video().shows(), 1);
    frames(10);
    EXPECT_EQ(video().shows(), 1);
    SelfDamage::gameOver = true;
    frames(1);
    EXPECT_EQ(video().shows(), 2) << "the flag watch calls GameOver a second time";
    frames(10);
    EXPECT_EQ(video().shows(), 2);
}

// The count goes from 1 to -1 without ever being 0, so completion must react to zero or below and
// not to equality.
TEST_F(MissionGameManager, CountSkippingZeroCompletesThroughTheFadeAfterThreeSeconds) {
    start(1, 1);
    dismissBriefing();
    // Completion depends on how dark the fader is. Starting from a clear screen keeps the darkness
    // of the scene's own fade-in out of the measurement.
    waitForClearScreen();
    const int startCoins = coins();
    Gun* gun = at<Gun>("/Sniper1");
    gun->zooming = true;

    LevelManager::deers = 1;
    frames(1);
    LevelManager::deers = -1;  // two kills in one frame
    frames(1);
    EXPECT_FALSE(gun->zooming) << "the view leaves the scope when the completion starts";
    // With the frame that noticed the count this makes 180 frames, or 3 s. The timed call falls
    // due in the next frame and the fader turns in the one after.
    frames(179);
    EXPECT_TRUE(fader()->starting);
    frames(1);  // 3 s: "LevelCompleted" comes due
    EXPECT_TRUE(fader()->starting);
    frames(1);
    EXPECT_FALSE(fader()->starting) << "the screen starts darkening";

    // The manager reads the alpha the fader reached by the end of the previous frame.
    float before = fader()->alpha();
    // Until the panel shows, the alpha of the previous frame has to be below 0.7; in the frame it
    // shows, it has to have reached it. This pins the threshold without assuming a fade speed.
    for (int guard = 0; guard < 300; ++guard) {
        frames(1);
        if (shown("/GUI_Manager/levelCompletePanel")) {
            EXPECT_GE(before, 0.7f);
            break;
        }
        EXPECT_LT(before, 0.7f);
        before = fader()->alpha();
    }
    ASSERT_TRUE(shown("/GUI_Manager/levelCompletePanel"));
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(coins(), startCoins + 500);

    LevelManager::deers = 0;  // the level manager's path can no longer come due
    // Five more seconds, in which a second completion would pay another 500.
    frames(300);
    EXPECT_EQ(coins(), startCoins + 500);
}

// Every completion pays 500, but progress only rises. Mission 4 at progress 4 moves it to 5, and
// mission 2 played again leaves it there.
TEST_F(MissionGameManager, LevelCompletePaysAndUnlocksOnlyTheNextMission) {
    engine.settings().setInt("Coins", 100);
    engine.settings().setInt("DeerLevelCompleted", 4);
    start(4, 1);
    frames(1);
    manager()->LevelComplete();
    EXPECT_TRUE(shown("/GUI_Manager/levelCompletePanel"));
    EXPECT_EQ(coins(), 600);
    EXPECT_EQ(engine.settings().getInt("DeerLevelCompleted", 1), 5);

    start(2, 1);  // an older mission
    frames(1);
    manager()->LevelComplete();
    EXPECT_EQ(coins(), 1100);
    EXPECT_EQ(engine.settings().getInt("DeerLevelCompleted", 1), 5);

    struct Case {
        int mission;
        int progress;  // 0: never stored
        int after;
    };
    // All cases fit the larger of the stored progress and the mission plus one. Mission 20 gives
    // 21, with no cap at the last mission; mission 7 at progress 9 keeps 9.
    for (const Case& c : {Case{20, 20, 21}, Case{3, 0, 4}, Case{1, 0, 2}, Case{7, 9, 9}}) {
        SCOPED_TRACE(c.mission);
        // A separate engine brings an empty store, which the case without stored progress and the
        // balance of exactly 500 both need.
        Engine fresh{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};
        fresh.settings().setInt("StartDeerlevel", c.mission);
        if (c.progress) fresh.settings().setInt("DeerLevelCompleted", c.progress);
        ASSERT_TRUE(fresh.loadSceneNow("mission_test"));
        fresh.runFrame(kFrame);
        // Reached through the static instance, because manager() looks in the fixture's engine and
        // not in this one.
        GameManagerScript::Instance->LevelComplete();
        EXPECT_EQ(fresh.settings().getInt("DeerLevelCompleted", 1), c.after);
        EXPECT_EQ(fresh.settings().getInt("Coins", 0), 500);
    }
}

TEST_F(MissionGameManager, ZoomSliderSpansTheGunsStepsAndSelectsTheStep) {
    start(1, 3);  // four zoom steps
    frames(1);
    Slider* slider = at<Slider>("/HUD/ZoomSlider");
    Gun* gun = at<Gun>("/Sniper3");
    EXPECT_EQ(manager()->player.get(), gun);
    // Steps are counted from zero, so four of them span 0 to 3.
    EXPECT_EQ(slider->maxValue, 3.f);
    EXPECT_TRUE(slider->interactable);
    // Goes through the slider's change notification and so proves the binding; the cases below
    // call the handler directly.
    slider->setValue(2.f);
    EXPECT_EQ(gun->zoomIndex, 2);

    struct Case {
        float value;
        int index;
    };
    // Halves go to the even step: 2.5 and 1.5 both select 2. Ordinary rounding up would turn 2.5
    // into 3. The values 0.49 and 2.51 go to the nearest step.
    for (const Case& c : {Case{2.5f, 2}, Case{1.5f, 2}, Case{0.49f, 0}, Case{2.51f, 3}}) {
        Slider loose;
        loose.maxValue = 3.f;
        loose.setValueWithoutNotify(c.value);
        manager()->ChangeZoom(&loose);
        EXPECT_EQ(gun->zoomIndex, c.index) << c.value;
    }

    // With one step there is nothing to choose: the range shrinks to 0 and the slider stops taking
    // input.
    start(1, 4);  // a single zoom step
    frames(1);
    EXPECT_EQ(at<Slider>("/HUD/ZoomSlider")->maxValue, 0.f);
    EXPECT_FALSE(at<Slider>("/HUD/ZoomSlider")->interactable);
}

TEST_F(MissionGameManager, StoredVolumeOneIsTheOnlySoundOn) {
    struct Case {
        int volume;  // -1: never stored
        float global;
    };
    // Only the value 1 gives full volume. A missing key, 0 and even 2 are silent, so the setting
    // is neither a level nor a plain non-zero test.
    for (const Case& c : {Case{-1, 0.f}, Case{1, 1.f}, Case{2, 0.f}, Case{0, 0.f}}) {
        SCOPED_TRACE(c.volume);
        engine.audioVolume = 0.5f;
        // A fresh engine per case, so that the first one really has no stored volume.
        Engine fresh{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};
        if (c.volume >= 0) fresh.settings().setInt("Volume", c.volume);
        ASSERT_TRUE(fresh.loadSceneNow("mission_test"));
        fresh.runFrame(kFrame);
        EXPECT_EQ(fresh.audioVolume, c.global);
    }
}

TEST_F(MissionGameManager, PreyDeathPlaysOnceAndFailsTheMissionOneAndAHalfSecondsLater) {
    start(12, 1);
    dismissBriefing();
    waitForClearScreen();
    auto* clips = at<ClipAnimation>("/Prey");
    ASSERT_TRUE(clips->isPlaying("idle"));

    EXPECT_EQ(obj("/GUI_Manager")->sendMessage("PreyDeath"), 1);
    EXPECT_TRUE(clips->isPlaying("death"));
    EXPECT_FALSE(clips->isPlaying("idle"));
    EXPECT_FALSE(fader()->starting);
    // Half a second in, the message comes again. It must neither replay the sound nor restart the
    // delay.
    frames(30);
    obj("/GUI_Manager")->sendMessage("PreyDeath");  // attacks go on
    EXPECT_EQ(engine.service<AudioBus>().playCount("deer_death"), 1);

    // Frame 89 after the first message, one short of the 90 that make 1.5 s. Had the second
    // message restarted the delay, the panel would not come before frame 120.
    frames(59);
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
    frames(2);  // 1.5 s after the first message, then the watch's frame
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
    EXPECT_EQ(video().shows(), 1);
    EXPECT_EQ(timeScale(), 0.f);
}

// The game over leaves the time scale at 0, which belongs to the engine and not to the scene. If
// the replay did not set it back, the new briefing would never type and its button never appear.
TEST_F(MissionGameManager, ReplayRestartsTheMissionWithTimeRunning) {
    start(1, 1);
    frames(5);
    manager()->GameOver();
    ASSERT_EQ(timeScale(), 0.f);
    ASSERT_TRUE(at<Button>("/GUI_Manager/gameOverPanel/Replay")->press());
    frames(1);  // the scene switches at the end of the frame
    EXPECT_EQ(engine.sceneName(), "mission_test");
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
    EXPECT_EQ(timeScale(), 1.f);
    dismissBriefing();  // the briefing types on game time, so it must finish
    EXPECT_TRUE(LevelManager::levelsActivated);
}

TEST_F(MissionGameManager, EndStatesCannotBePausedOutOf) {
    // Pausing after the end and resuming would run time again under the end panel, and the
    // fade path would then pay a second reward for the same mission.
    struct Case {
        const char* name;
        void (*end)(GameManagerScript&);
        const char* panel;
    };
    const Case cases[] = {
        {"level complete", [](GameManagerScript& gm) { gm.LevelComplete(); }, "/GUI_Manager/levelCompletePanel"},
        {"game over", [](GameManagerScript& gm) { gm.GameOver(); }, "/GUI_Manager/gameOverPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(1, 1);
        dismissBriefing();
        frames(5);
        LevelManager::deers = -1;  // the fade path is under way too
        frames(1);
        c.end(*manager());
        // Read after the end state, so a completion's own reward is included and only a further
        // payment would show.
        const int paid = coins();
        pressKey("escape");
        frames(1);
        // Fails only if the press is accepted and also opens the pause panel; a button that
        // refuses the press is equally fine.
        EXPECT_FALSE(at<Button>("/HUD/PauseButton")->press() && shown("/GUI_Manager/PausePanel"));
        EXPECT_FALSE(shown("/GUI_Manager/PausePanel"));
        EXPECT_TRUE(shown(c.panel));
        EXPECT_EQ(timeScale(), 0.f);
        // Ten seconds, well past the 3 s delay and the darkening that follow the count set above.
        frames(600);
        EXPECT_EQ(coins(), paid);
    }
}

// The crosshair flag is static, so loading the scene again is not enough by itself to undo what
// the pause did to it.
TEST_F(MissionGameManager, ReplayFromThePauseMenuBringsTheCrosshairBack) {
    start(1, 1);
    frames(1);
    manager()->PauseMenu();
    ASSERT_FALSE(Gun::showCrosshair);
    ASSERT_TRUE(at<Button>("/GUI_Manager/PausePanel/Replay")->press());
    // The scene switches at the end of the first frame, and the second is the new scene's own.
    frames(2);
    EXPECT_TRUE(Gun::showCrosshair);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(shown("/GUI_Manager/PausePanel"));
}

TEST_F(MissionGameManager, HomeAndNextLoadTheMainMenu) {
    for (const char* button : {"/GUI_Manager/levelCompletePanel/Home", "/GUI_Manager/levelCompletePanel/Next"}) {
        start(1, 1);
        frames(1);
        manager()->LevelComplete();
        // Each button must produce its own log line; without clearing, the second would pass on
        // the message of the first.
        Log::clear();
        ASSERT_TRUE(at<Button>(button)->press());
        frames(1);
        EXPECT_TRUE(Log::contains("no scene \"MainMenu\"")) << button;  // the test scenes hold no menu
    }
}

TEST_F(MissionGameManager, ClosePanelAndInstructionPlay) {
    start(1, 1);
    frames(1);
    obj("/GUI_Manager/RewardedVideoPanel")->setActive(true);
    ASSERT_TRUE(at<Button>("/GUI_Manager/RewardedVideoPanel/Close")->press());
    EXPECT_FALSE(shown("/GUI_Manager/RewardedVideoPanel"));

    // The pause stops time and puts the action camera away, which gives InstructionPlay something
    // to undo.
    manager()->PauseMenu();
    manager()->InstructionPlay();
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_TRUE(shown("/ActionCam"));
    EXPECT_TRUE(shown("/GUI_Manager/PausePanel")) << "InstructionPlay only restarts time";
}

TEST_F(MissionGameManager, AnEndStateHoldsWhenAPauseOpensInTheSameFrame) {
    // The back key is read before the flag watch and before the timed calls of the frame, and
    // a pause button press before both: the end that follows in the same frame must close the
    // pause again, and nothing may start time or pay again under its panel.
    struct Case {
        const char* name;
        std::function<void()> arm;  // makes the end come in the next frame
        std::function<void()> pause;
        const char* panel;
    };
    // The first two ends come from flags the watch reads. The third is a timed call after 0.01 s,
    // shorter than a frame of about 0.017 s, so it falls due in the very next frame.
    const Case cases[] = {
        {"back key as the countdown runs out", [] { Timer::timeOver = true; }, [this] { pressKey("escape"); },
         "/GUI_Manager/gameOverPanel"},
        {"pause button as the player dies", [] { SelfDamage::gameOver = true; },
         [this] { pressButton("/HUD/PauseButton"); }, "/GUI_Manager/gameOverPanel"},
        {"back key as the completion comes due",
         [this] { level()->invoke("LevelCompleteFunc", 0.01f); },
         [this] { pressKey("escape"); }, "/GUI_Manager/levelCompletePanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine's store carries over between cases, so the balance is set back to keep each
        // case apart.
        engine.settings().setInt("Coins", 0);
        start(1, 1);
        dismissBriefing();
        frames(5);
        c.arm();
        // Arming alone must not end the mission, or the pause would no longer fall in the same
        // frame as the end.
        ASSERT_FALSE(shown(c.panel));
        c.pause();
        frames(1);
        ASSERT_TRUE(shown(c.panel));
        EXPECT_FALSE(shown("/GUI_Manager/PausePanel")) << "no pause panel over the end panel";
        const int paid = coins();

        // Resume, InstructionPlay and the back key are tried in turn: the first two restart time
        // after an ordinary pause, so both must recognise that the mission has ended.
        manager()->Resume();
        manager()->InstructionPlay();
        pressKey("escape");
        frames(1);
        EXPECT_EQ(timeScale(), 0.f) << "time stays stopped";
        EXPECT_FALSE(shown("/GUI_Manager/PausePanel"));
        // Must pay nothing in any case: after a game over the mission is lost, and after a
        // completion the reward is already in the balance.
        manager()->LevelComplete();  // the other completion path coming due late
        frames(600);
        EXPECT_EQ(coins(), paid) << "no second reward";
        EXPECT_TRUE(shown(c.panel));
    }
}

// The two ways of failing, a direct call and a flag for the watch, both arrive after the
// completion. Neither may change the panel, the balance or the recorded reason.
TEST_F(MissionGameManager, AGameOverNeverReplacesACompletedMission) {
    start(1, 1);
    dismissBriefing();
    frames(5);
    manager()->LevelComplete();
    const int paid = coins();
    manager()->fail(FailReason::ProtectedDeerShot);
    SelfDamage::gameOver = true;
    frames(2);
    EXPECT_TRUE(shown("/GUI_Manager/levelCompletePanel"));
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
    EXPECT_EQ(manager()->failReason(), FailReason::None);
    EXPECT_EQ(coins(), paid);
}

TEST_F(MissionGameManager, TheGameOverPanelSaysWhyTheMissionFailed) {
    struct Case {
        const char* name;
        std::function<void()> cause;
        FailReason reason;
        const char* line;
    };
    const Case cases[] = {
        {"time out", [] { Timer::timeOver = true; }, FailReason::TimeUp, "The time ran out."},
        {"killed", [] { SelfDamage::gameOver = true; }, FailReason::Killed, "You were killed."},
        {"prey killed by an animal", [this] { manager()->PreyDeath(); }, FailReason::ProtectedDeerKilled,
         "The protected deer was killed."},
        {"prey shot", [this] { manager()->fail(FailReason::ProtectedDeerShot); },
         FailReason::ProtectedDeerShot, "The protected deer was shot."},
        {"guarded zone", [this] { manager()->fail(FailReason::GuardedZoneReached); },
         FailReason::GuardedZoneReached, "An animal reached the guarded zone."},
        // Told twice, the first reason stands: the killed player then the countdown.
        {"first reason holds",
         [this] {
             // The frame lets the watch turn the flag into a recorded reason. The countdown flag
             // and the direct call that follow then find a reason already set and must leave it.
             SelfDamage::gameOver = true;
             frames(1);
             Timer::timeOver = true;
             manager()->fail(FailReason::GuardedZoneReached);
         },
         FailReason::Killed, "You were killed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(12, 1);
        dismissBriefing();
        frames(5);
        // The previous case ended with a reason, so this also checks that a newly loaded scene
        // starts without one.
        EXPECT_EQ(manager()->failReason(), FailReason::None);
        c.cause();
        // Longer than the 1.5 s the prey's death takes to fail the mission; the other causes act
        // sooner and simply stay on their panel.
        seconds(2.f);
        ASSERT_TRUE(shown("/GUI_Manager/gameOverPanel"));
        EXPECT_EQ(manager()->failReason(), c.reason);
        EXPECT_EQ(at<Text>("/GUI_Manager/gameOverPanel/Reason")->text, c.line);
    }
}

TEST_F(MissionGameManager, HuntControlsAreHiddenUnderEveryPanelAndComeBackOnResume) {
    const char* const controls[] = {"/Controls", "/HUD/PauseButton"};
    struct Case {
        const char* name;
        void (*open)(GameManagerScript&);
        bool resumes;
    };
    const Case cases[] = {
        {"pause", [](GameManagerScript& gm) { gm.PauseMenu(); }, true},
        {"game over", [](GameManagerScript& gm) { gm.GameOver(); }, false},
        {"level complete", [](GameManagerScript& gm) { gm.LevelComplete(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(1, 1);
        dismissBriefing();
        frames(5);
        Gun* gun = at<Gun>("/Sniper1");
        gun->zooming = true;
        c.open(*manager());
        for (const char* h : controls) EXPECT_FALSE(shown(h)) << h;
        EXPECT_FALSE(Gun::showCrosshair) << "the crosshair and the scope's reticle are put away";
        // An end state cannot be resumed, so only the pause goes on to check that the controls
        // come back.
        if (!c.resumes) continue;
        manager()->Resume();
        for (const char* h : controls) EXPECT_TRUE(shown(h)) << h;
        EXPECT_TRUE(Gun::showCrosshair);
    }
}

TEST_F(MissionGameManager, TheRewardStopsAtTheLargestBalanceInsteadOfWrapping) {
    const int most = std::numeric_limits<int>::max();
    // Adding 500 to either balance would pass the largest int, and signed overflow is undefined in
    // C++. From 100 below the limit only 100 is credited, and at the limit nothing.
    for (int stored : {most - 100, most}) {
        SCOPED_TRACE(stored);
        engine.settings().setInt("Coins", stored);
        start(3, 1);
        frames(1);
        manager()->LevelComplete();
        EXPECT_EQ(coins(), most);
    }
}

// A resume has to restore what was visible before the pause and not switch the whole HUD on.
// During the briefing the countdown and the count are still hidden and have to stay so.
TEST_F(MissionGameManager, APauseDuringTheBriefingDoesNotStartTheCountdown) {
    start(3, 1);
    frames(30);  // the briefing is typing; the countdown and the count are not up yet
    ASSERT_FALSE(shown("/HUD/TimerDisplay"));
    const float left = Timer::timeLeft;
    pressKey("escape");
    frames(1);
    // If this press recorded the visible parts again, it would find them all hidden by the first
    // pause, and the resume would bring nothing back.
    pressKey("escape");  // a second press while paused changes nothing of what resume gives back
    frames(1);
    ASSERT_TRUE(shown("/GUI_Manager/PausePanel"));
    manager()->Resume();
    frames(120);
    EXPECT_FALSE(shown("/HUD/TimerDisplay")) << "the countdown waits for the hunt";
    EXPECT_FALSE(shown("/CountCanvas/DeerImg"));
    EXPECT_EQ(Timer::timeLeft, left);
    // These were up before the pause, so they return even though the hunt has not begun.
    for (const char* h : {"/HUD/ZoomSlider", "/HUD/PauseButton", "/ForestSound"}) EXPECT_TRUE(shown(h)) << h;
    // Also shows that the interrupted briefing goes on typing after the resume, since its button
    // only appears once the text is complete.
    dismissBriefing();
    EXPECT_TRUE(shown("/HUD/TimerDisplay"));
    EXPECT_TRUE(shown("/CountCanvas/DeerImg"));
    // In the hunt the whole HUD comes back after a pause.
    pressKey("escape");
    frames(1);
    manager()->Resume();
    for (const char* h : kHud) EXPECT_TRUE(shown(h)) << h;
}

} // namespace
} // namespace tg::test
