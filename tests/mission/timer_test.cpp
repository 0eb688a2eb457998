// The countdown: its display, the warning below 10 seconds, expiry and game time.

#include "MissionScene.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Text.h"

#include <regex>

namespace tg::test {
namespace {

using MissionTimer = MissionScene;

TEST_F(MissionTimer, TwoMinutesCountDownToGameOver) {
    start(1, 1);  // 120 s
    dismissBriefing();
    Text* display = at<Text>("/HUD/TimerDisplay");
    Animator* clock = at<Animator>("/HUD/TimerDisplay/Clock");
    EXPECT_EQ(display->text, "");
    frames(1);
    // One frame leaves 119.98 s and the display drops the fraction, so 02:00 is never shown.
    EXPECT_EQ(display->text, "01:59");

    const std::regex shape("[0-9]{2}:[0-5][0-9]");
    int frame = 1;
    // 120 s take about 7200 frames. The limit of 8000 stops the loop if the countdown stalls.
    while (Timer::timeLeft > 0.f && frame < 8000) {
        ASSERT_TRUE(std::regex_match(display->text, shape)) << display->text;
        // The warning starts in the first frame below 10 s, not before.
        EXPECT_EQ(clock->enabled(), Timer::timeLeft < 10.f) << Timer::timeLeft;
        frames(1);
        ++frame;
    }
    EXPECT_EQ(display->text, "00:00");
    EXPECT_FALSE(Timer::timeOver) << "expiry is raised by the next frame";
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
    // Expiry takes three frames: one brings the time down to zero, the next raises timeOver and
    // holds the time at exactly 0, and the one after opens the panel.
    frames(1);
    EXPECT_TRUE(Timer::timeOver);
    EXPECT_EQ(Timer::timeLeft, 0.f);
    EXPECT_EQ(display->text, "00:00");
    frames(1);
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
    EXPECT_TRUE(clock->enabled()) << "once on, the warning stays on";
    // The allowed 0.05 s is three frames, room for the rounding of thousands of small
    // subtractions.
    EXPECT_NEAR(frame / 60.f, 120.f, 0.05f);
}

TEST_F(MissionTimer, DisplayShowsWholeMinutesAndSeconds) {
    struct Case {
        float left;
        const char* shown;
    };
    start(1, 1);
    dismissBriefing();
    // The frame takes off 1/60 s before the text is made, and the rest is cut to whole seconds:
    // 60.01 becomes 59.99 and shows 00:59, 61 becomes 60.98 and shows 01:00, 9 becomes 8.98 and
    // shows 00:08.
    for (const Case& c : {Case{125.5f, "02:05"}, Case{60.01f, "00:59"}, Case{61.f, "01:00"}, Case{6001.f, "100:00"},
                          Case{0.5f, "00:00"}, Case{9.f, "00:08"}}) {
        Timer::timeLeft = c.left;
        frames(1);
        EXPECT_EQ(at<Text>("/HUD/TimerDisplay")->text, c.shown) << c.left;
    }
}

TEST_F(MissionTimer, HundredMinuteCountdownShowsThreeDigits) {
    start(6, 1);  // 6001 s
    dismissBriefing();
    frames(1);
    EXPECT_EQ(at<Text>("/HUD/TimerDisplay")->text, "100:00");
}

TEST_F(MissionTimer, ShortCountdownWarnsInItsFirstFrame) {
    start(19, 1);  // 9.5 s
    dismissBriefing();
    // 9.5 s is already below the limit, yet the warning waits for the countdown's first running
    // frame.
    EXPECT_FALSE(at<Animator>("/HUD/TimerDisplay/Clock")->enabled());
    frames(1);
    EXPECT_TRUE(at<Animator>("/HUD/TimerDisplay/Clock")->enabled());
    EXPECT_EQ(at<Text>("/HUD/TimerDisplay")->text, "00:09");
}

TEST_F(MissionTimer, ZeroCountdownEndsTheMissionAsSoonAsItShows) {
    start(20, 1);  // 0 s
    frames(5);
    EXPECT_FALSE(Timer::timeOver) << "the countdown does not run before the briefing is dismissed";
    dismissBriefing();
    // The time is already 0 when this frame begins, so expiry is raised right away, with no
    // counting frame before it.
    frames(1);
    EXPECT_TRUE(Timer::timeOver);
    EXPECT_EQ(at<Text>("/HUD/TimerDisplay")->text, "00:00");
    frames(1);
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
}

TEST_F(MissionTimer, RunningOutWhilePausedWaitsForResume) {
    start(1, 1);
    dismissBriefing();
    frames(2);
    // A quarter second is 15 frames of play. The 600 paused frames would use it up many times over
    // if the countdown ignored the time scale.
    Timer::timeLeft = 0.25f;
    manager()->PauseMenu();
    frames(600);
    EXPECT_EQ(Timer::timeLeft, 0.25f);
    EXPECT_FALSE(Timer::timeOver);
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
    manager()->Resume();
    // 15 frames use up the time and the next ones raise expiry and open the panel, so 20 leave a
    // small margin.
    frames(20);
    EXPECT_TRUE(Timer::timeOver);
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
}

TEST_F(MissionTimer, SceneStartClearsAnEarlierExpiry) {
    // Static like the death flag, so it carries over from a mission that ran out of time.
    Timer::timeOver = true;
    start(1, 1);
    frames(1);  // the game manager clears it before the first frame
    EXPECT_FALSE(Timer::timeOver);
    EXPECT_FALSE(shown("/GUI_Manager/gameOverPanel"));
}

} // namespace
} // namespace tg::test
