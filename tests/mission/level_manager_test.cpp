// Mission start: the stored mission and weapon turn into briefing, count, countdown and
// the chosen rig at its stand; the count display, level content and completion scheduling.

#include "MissionScene.h"

#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace tg::test {
namespace {

using MissionLevelManager = MissionScene;

// The bound is an absolute distance, so it suits positions of ordinary scene size and not relative
// comparison of very large ones.
bool nearVec(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }
// Unit quaternions q and -q describe the same rotation, so the sign of the dot product is dropped.
// The dot is the cosine of half the angle between the turns, so 1e-5 lets through about half a
// degree.
bool sameTurn(const Quat& a, const Quat& b) { return std::fabs(std::fabs(glm::dot(a, b)) - 1.f) < 1e-5f; }

TEST_F(MissionLevelManager, MissionOneWithWeaponThreeSetsUpBriefingCountCountdownAndRig) {
    // A leftover value from earlier play: reading 120 afterwards proves that the start loads the
    // countdown and does not just keep what was there.
    Timer::timeLeft = -5.f;
    start(1, 3);

    EXPECT_EQ(LevelManager::deers, 2);
    EXPECT_EQ(Timer::timeLeft, 120.f);  // timers entry 0
    EXPECT_FALSE(LevelManager::levelsActivated);
    EXPECT_EQ(LevelManager::instance.get(), level());
    EXPECT_EQ(level()->n, 1);
    EXPECT_EQ(level()->fSniper, 3);

    SceneObject* rig = obj("/Sniper3");
    EXPECT_EQ(level()->finalSniper.get(), rig);
    EXPECT_TRUE(rig->activeSelf());
    for (const char* other : {"/Sniper1", "/Sniper2", "/Sniper4"}) EXPECT_FALSE(shown(other)) << other;
    EXPECT_TRUE(at<Camera>("/Sniper3/Sniper3Camera")->enabled());
    EXPECT_FALSE(at<Camera>("/Sniper1/Sniper1Camera")->enabled());
    const SceneObject* stand = obj("/Level/SpawnPoints/P1");
    EXPECT_TRUE(nearVec(rig->position(), stand->position()));
    EXPECT_TRUE(sameTurn(rig->rotation(), stand->rotation()));
    // The name must be a log entry of its own, since std::find compares entire lines and not parts
    // of them.
    EXPECT_NE(std::find(Log::lines().begin(), Log::lines().end(), "Sniper3Camera"), Log::lines().end());

    EXPECT_TRUE(shown("/Briefing/Instructions"));
    EXPECT_FALSE(at<Canvas>("/HintCanvas")->enabled());
    EXPECT_FALSE(shown("/HUD/TimerDisplay"));

    // The count text is written by the per-frame update, so one frame has to run before it can be
    // read.
    frames(1);
    EXPECT_EQ(at<Text>("/CountCanvas/DeerImg/Count")->text, "2");
    // The briefing is typed out over time. 300 frames are about 5 seconds, enough for this text to
    // be complete before it is compared.
    frames(300);
    EXPECT_EQ(at<Text>("/Briefing/Instructions/BriefingText")->text,
              "Hunt down two deers within time to complete the level.");
    EXPECT_EQ(Timer::timeLeft, 120.f) << "the countdown waits for the briefing to be dismissed";
}

TEST_F(MissionLevelManager, OnlyMissionOneLogsTheCameraName) {
    // Same weapon as in the mission 1 test, so the mission number is what makes the camera name
    // absent from the log.
    start(2, 3);
    EXPECT_EQ(std::find(Log::lines().begin(), Log::lines().end(), "Sniper3Camera"), Log::lines().end());
    EXPECT_TRUE(shown("/Sniper3"));
    EXPECT_EQ(Timer::timeLeft, 90.f);
}

TEST_F(MissionLevelManager, WeaponNumberPicksTheRigAndUnknownNumbersKeepTheAssignedOne) {
    struct Case {
        int weapon;
        const char* rig;
    };
    // The scene assigns Sniper1 as the rig in use.
    for (const Case& c : {Case{1, "/Sniper1"}, Case{2, "/Sniper2"}, Case{3, "/Sniper3"}, Case{4, "/Sniper4"},
                          Case{0, "/Sniper1"}, Case{5, "/Sniper1"}, Case{-2, "/Sniper1"}}) {
        SCOPED_TRACE(c.weapon);
        start(7, c.weapon);
        EXPECT_EQ(level()->finalSniper.get(), obj(c.rig));
        EXPECT_TRUE(shown(c.rig));
        EXPECT_TRUE(nearVec(obj(c.rig)->position(), obj("/Level/SpawnPoints/P7")->position()));
        int active = 0;
        // shown() counts as 0 or 1, so the sum is the number of visible rigs. It must be 1, or two
        // rigs would be in play together.
        for (const char* r : {"/Sniper1", "/Sniper2", "/Sniper3", "/Sniper4"}) active += shown(r);
        EXPECT_EQ(active, 1);
    }
}

TEST_F(MissionLevelManager, EveryMissionStartsWithItsTableCountAndItsOwnCountdownEntry) {
    const int targets[20] = {2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 4, 4, 5, 5, 5, 6, 6, 6};
    // Mission n uses entry n - 1. The odd entries matter to the timer tests: mission 6 has 6001 s
    // for a three-digit minute display, mission 19 has 9.5 s to begin below the warning limit, and
    // mission 20 has 0 s to expire at once. Whole numbers and 9.5 are exact in a float, so they
    // can be compared with plain equality.
    const float timers[20] = {120, 90, 100, 150, 60, 6001, 75, 80, 85, 95, 100, 110, 115, 125, 130, 135, 140, 145, 9.5f, 0};
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        start(n, 1);
        EXPECT_EQ(LevelManager::deers, targets[n - 1]);
        EXPECT_EQ(Timer::timeLeft, timers[n - 1]);
        EXPECT_TRUE(nearVec(obj("/Sniper1")->position(), obj("/Level/SpawnPoints/P" + std::to_string(n))->position()));
    }
}

TEST_F(MissionLevelManager, BriefingsWithTrailingBlanksAreTypedWithThem) {
    start(7, 1);
    frames(400);
    EXPECT_EQ(at<Text>("/Briefing/Instructions/BriefingText")->text,
              "It's Time to show your Hunting Skills,hunt three deers with HEAD-SHOT. Use Infrared!");
    start(9, 1);
    frames(400);
    // The comparison is exact, so the blank after "Infrared!" must reach the text. Trimming the
    // stored briefing or stopping the typing at the last visible character would fail here.
    EXPECT_EQ(at<Text>("/Briefing/Instructions/BriefingText")->text, "Kill three Deers with HEAD-SHOT. Use Infrared! ");
}

TEST_F(MissionLevelManager, MissionOutsideTheTableOpensNoBriefingAndCompletesByItselfAfterTwoSeconds) {
    for (int mission : {0, 21}) {
        SCOPED_TRACE(mission);
        // Each pass earns 500 coins, so without this reset the second one would be measured from
        // the first one's reward.
        engine.settings().setInt("Coins", 0);
        // Two marker values with opposite fates: the start must keep the 42 seconds, because there
        // is no table entry to load, but must replace the 9 with 0. That zero count is what later
        // completes the mission.
        Timer::timeLeft = 42.f;
        LevelManager::deers = 9;
        start(mission, 2);
        EXPECT_EQ(LevelManager::deers, 0);
        EXPECT_EQ(Timer::timeLeft, 42.f) << "no countdown value is loaded";
        EXPECT_FALSE(shown("/Briefing/Instructions"));
        EXPECT_FALSE(shown("/Sniper2")) << "no rig is brought in";
        EXPECT_TRUE(at<Canvas>("/HintCanvas")->enabled());

        // The first frame sees the zero count and starts the 2-second wait, so 120 frames cover
        // just 119 steps after it. Frame 121 is the one in which completion comes due.
        frames(120);
        EXPECT_FALSE(shown("/GUI_Manager/levelCompletePanel"));
        frames(1);  // 2 s after the first frame
        EXPECT_TRUE(shown("/GUI_Manager/levelCompletePanel"));
        EXPECT_EQ(timeScale(), 0.f);
        EXPECT_EQ(coins(), 500);
    }
}

TEST_F(MissionLevelManager, CountShowsEveryFrameAndMayGoNegative) {
    start(1, 1);
    Text* count = at<Text>("/CountCanvas/DeerImg/Count");
    // Zero is left out on purpose, since it would schedule the completion. The values step from 1
    // to -1 to show that the display does not clamp at zero.
    for (int v : {5, 1, -1, -7}) {
        LevelManager::deers = v;
        frames(1);
        EXPECT_EQ(count->text, std::to_string(v));
    }
}

TEST_F(MissionLevelManager, LastKillCompletesTwoSecondsLaterAndOnlyOnce) {
    start(1, 1);
    dismissBriefing();
    frames(10);
    // The reward is checked as a difference, so the test does not depend on the coins held at the
    // start.
    const int startCoins = coins();
    LevelManager::deers = 0;
    frames(120);
    EXPECT_FALSE(shown("/GUI_Manager/levelCompletePanel"));
    frames(1);
    EXPECT_TRUE(shown("/GUI_Manager/levelCompletePanel"));
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(coins(), startCoins + 500);
    // Completion set the time scale to 0, so delayed calls stop advancing however many frames run.
    // A second completion in these 600 frames would show as another 500 coins.
    frames(600);
    EXPECT_TRUE(fader()->starting) << "the game manager's 3-second call never comes due while time stands still";
    EXPECT_EQ(coins(), startCoins + 500);
}

TEST_F(MissionLevelManager, CountReturningToZeroSchedulesNoSecondCompletion) {
    start(1, 1);  // the briefing stays open, so only the level manager's path runs
    frames(1);
    LevelManager::deers = 0;
    frames(121);
    // An assertion, because the rest of the test means nothing unless the first completion has
    // paid out.
    ASSERT_EQ(coins(), 500);
    manager()->InstructionPlay();  // time runs again
    // The count must be seen above zero for some frames, so that the next zero is a fresh arrival.
    // The 400 frames after it far exceed the 120 or so that a second 2-second wait would need.
    LevelManager::deers = 1;
    frames(5);
    LevelManager::deers = 0;
    frames(400);
    EXPECT_EQ(coins(), 500);
}

TEST_F(MissionLevelManager, LevelContentComesInTheFrameAfterDismissalAndOnlyOnce) {
    start(3, 1);
    frames(5);
    EXPECT_FALSE(shown("/Level/Mission3"));
    // Setting the flag does nothing by itself. The level manager reads it in its next update,
    // which is why the content is still hidden on the following line and visible one frame later.
    LevelManager::levelsActivated = true;
    EXPECT_FALSE(shown("/Level/Mission3"));
    frames(1);
    EXPECT_TRUE(shown("/Level/Mission3"));
    for (int k : {1, 2, 4, 20}) EXPECT_FALSE(shown("/Level/Mission" + std::to_string(k)));
    // Hiding the content by hand exposes repeated activation: if the flag were acted on each
    // frame, the object would be back after the next one.
    obj("/Level/Mission3")->setActive(false);
    frames(3);
    EXPECT_FALSE(shown("/Level/Mission3"));
}

TEST_F(MissionLevelManager, PlayReplacesTheRigOnlyInMissionsOneAndTwo) {
    struct Case {
        int mission;
        bool replaced;
    };
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{5, false}}) {
        SCOPED_TRACE(c.mission);
        start(c.mission, 2);
        frames(1);
        SceneObject* rig = obj("/Sniper2");
        const Vec3 stand = obj("/Level/SpawnPoints/P" + std::to_string(c.mission))->position();
        // The rig is moved far off and its camera switched off so that a replacement leaves
        // visible traces. In mission 5 both changes must survive Play(), which there still clears
        // levelfailalpha.
        rig->setPosition(Vec3(500, 1, 500));
        at<Camera>("/Sniper2/Sniper2Camera")->setEnabled(false);
        GameManagerScript::levelfailalpha = true;

        level()->Play();
        EXPECT_FALSE(GameManagerScript::levelfailalpha);
        EXPECT_EQ(at<Canvas>("/HintCanvas")->enabled(), c.replaced);
        EXPECT_EQ(at<Camera>("/Sniper2/Sniper2Camera")->enabled(), c.replaced);
        EXPECT_EQ(nearVec(rig->position(), stand), c.replaced);
    }
}

TEST_F(MissionLevelManager, ProtectedDeerHitBeforeThePendingCompletionFailsTheMission) {
    start(12, 1);
    dismissBriefing();
    frames(5);
    const int startCoins = coins();
    // The zero count starts the 2-second wait. After 30 frames, half a second, about 1.5 seconds
    // of it remain, so the completion is still pending when the game over arrives and must not pay
    // coins or open its panel.
    LevelManager::deers = 0;  // the last kill
    frames(30);
    LevelManager::deers = 1;  // a hit on the protected deer gives the count back ...
    manager()->GameOver();    // ... and its game over comes before the 2-second call
    frames(600);
    EXPECT_TRUE(shown("/GUI_Manager/gameOverPanel"));
    EXPECT_FALSE(shown("/GUI_Manager/levelCompletePanel"));
    EXPECT_EQ(coins(), startCoins);
}

} // namespace
} // namespace tg::test
