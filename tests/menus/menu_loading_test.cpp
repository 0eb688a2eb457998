// The splash and the loading screen: which game scene a mission opens, the percentage, the
// interstitial on the way, and the splash holding the menu back until its time is up.

#include "menus/Loadiing.h"
#include "menus/MissionScenes.h"
#include "menus/MoveToMainMenu.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ads/BannerAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace tg::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

// ---- the mission table ----------------------------------------------------------------------

TEST(MenuMissionScenes, EveryMissionIsInTheSceneItsMissionsListNames) {
    const std::set<int> inTwo{1, 2, 3, 8, 11, 13, 15, 16, 18, 20};
    const std::set<int> inThree{4, 5, 6, 7, 9, 10, 12, 14, 17, 19};
    for (int m = 1; m <= 20; ++m) {
        const char* scene = gameSceneForMission(m);
        ASSERT_NE(scene, nullptr) << m;
        EXPECT_EQ(std::string(scene), inTwo.count(m) ? "2" : "3") << m;
        EXPECT_TRUE(inTwo.count(m) + inThree.count(m) == 1) << m;
    }
    for (int m : {0, -1, 21, 100, -2147483647 - 1, 2147483647}) EXPECT_EQ(gameSceneForMission(m), nullptr) << m;
}

// ---- the loading panel ----------------------------------------------------------------------

/// A menu scene with only a loading panel, in a scenes folder of its own that holds the two
/// game scenes, so a finished load can be seen by the scene it opened.
struct MenuLoading : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tg-menu-loading-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<Engine> engine;
    SceneObject* panel = nullptr;
    Loadiing* loadiing = nullptr;
    Image* bar = nullptr;
    Text* percent = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* name : {"2", "3"}) std::ofstream(dir / (std::string(name) + ".json")) << R"({ "objects": [ { "name": "Ground" } ] })";
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{dir, {}, 1});
        engine->newEmptyScene("menu");
        panel = engine->createObject("Loading");
        panel->setActive(false);
        bar = engine->createObject("Bar", panel)->add<Image>();
        bar->setFillAmount(0.f);
        percent = engine->createObject("Percent", panel)->add<Text>();
        loadiing = panel->add<Loadiing>();
        loadiing->loading = Ref<Image>(bar);
        loadiing->loadTxt = Ref<Text>(percent);
        loadiing->speed = 1.f;
        // The menu asked for an interstitial when it started; it is loaded by now.
        engine->service<BannerAds>().requestInterstitial();
        frames(1);
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
        Log::setEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
    }
    /// What the level button does: store the mission, show the panel.
    void show(int mission) {
        engine->settings().setInt("StartDeerlevel", mission);
        panel->setActive(true);
    }
};

TEST_F(MenuLoading, EachMissionLoadsTheGameSceneThatHoldsIt) {
    struct Case {
        int mission;
        const char* scene;
    };
    for (const Case c : {Case{8, "2"}, Case{20, "2"}, Case{9, "3"}, Case{19, "3"}, Case{1, "2"}, Case{4, "3"}}) {
        SCOPED_TRACE(c.mission);
        SetUp();
        show(c.mission);
        frames(3 * 60);
        EXPECT_EQ(engine->sceneName(), c.scene);
        TearDown();
    }
}

TEST_F(MenuLoading, AMissionOutsideOneToTwentyLoadsNothingAndSaysSo) {
    for (int mission : {0, 21, -3}) {
        SCOPED_TRACE(mission);
        SetUp();
        show(mission);
        frames(5 * 60);
        EXPECT_EQ(engine->sceneName(), "menu");
        EXPECT_TRUE(panel->activeSelf()) << "the loading panel stays on screen";
        EXPECT_TRUE(loadiing->loadOnce);
        EXPECT_TRUE(Log::contains("mission " + std::to_string(mission) + " is in no game scene"));
        TearDown();
    }
}

TEST_F(MenuLoading, TheMissionIsReadWhenThePanelFirstShowsNotBefore) {
    engine->settings().setInt("StartDeerlevel", 9);
    frames(10);  // the panel is still hidden: nothing is read yet
    show(8);
    frames(3 * 60);
    EXPECT_EQ(engine->sceneName(), "2");
}

TEST_F(MenuLoading, AnAbsentMissionNumberMeansMissionOne) {
    panel->setActive(true);
    frames(3 * 60);
    EXPECT_EQ(engine->sceneName(), "2");
}

TEST_F(MenuLoading, ThePercentageRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float fill;
        const char* text;
    };
    loadiing->speed = 0.f;  // the bar holds still
    show(0);                // in no game scene: the panel stays past 0.9
    for (const Case c : {Case{0.625f, "62%"}, Case{0.375f, "38%"}, Case{0.125f, "12%"}, Case{0.875f, "88%"},
                         Case{0.f, "0%"}, Case{0.5f, "50%"}, Case{0.564f, "56%"}, Case{0.996f, "100%"}}) {
        bar->setFillAmount(c.fill);
        frames(1);
        EXPECT_EQ(percent->text, c.text) << c.fill;
    }
}

TEST_F(MenuLoading, TheBarClosesInOnFullAndShowsTheInterstitialOnceThenLoadsOnce) {
    // Without the game scenes the load fails and this panel goes on running: the count of
    // load attempts and interstitials is visible for as long as we like.
    std::filesystem::remove(dir / "2.json");
    auto& ads = engine->service<BannerAds>();
    const int requestsBefore = ads.interstitialRequests();
    show(2);
    float last = 0.f;
    int frame = 0;
    for (; frame < 45; ++frame) {  // 0.75 s: below 0.55, no interstitial yet
        frames(1);
        EXPECT_GT(bar->fillAmount(), last);
        last = bar->fillAmount();
    }
    EXPECT_EQ(ads.interstitialShows(), 0);
    frames(6);  // 0.85 s: past 0.55
    EXPECT_EQ(ads.interstitialShows(), 1);
    EXPECT_EQ(ads.interstitialRequests(), requestsBefore + 1) << "the next one is asked for at once";
    EXPECT_FALSE(loadiing->loadOnce);
    frames(60 * 10);
    EXPECT_TRUE(loadiing->loadOnce);
    EXPECT_EQ(ads.interstitialShows(), 1);
    EXPECT_EQ(ads.interstitialRequests(), requestsBefore + 1);
    const auto& lines = Log::lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("no scene \"2\"") != std::string::npos; }), 1)
        << "the scene load is issued once";
    EXPECT_LT(bar->fillAmount(), 1.f);
    EXPECT_GT(bar->fillAmount(), 0.99f);
}

TEST_F(MenuLoading, TheLoadComesAboutTwoPointThreeSecondsAfterThePanelShows) {
    show(3);
    frames(static_cast<int>(2.2f * 60));
    EXPECT_EQ(engine->sceneName(), "menu");
    frames(12);
    EXPECT_EQ(engine->sceneName(), "2");
}

TEST_F(MenuLoading, NoInterstitialReadyMeansNoneIsShownAndLoadingGoesOn) {
    auto& ads = engine->service<BannerAds>();
    ASSERT_TRUE(ads.showInterstitial());  // used up before the panel shows
    show(4);
    frames(3 * 60);
    EXPECT_EQ(ads.interstitialShows(), 1);
    EXPECT_EQ(engine->sceneName(), "3");
}

// ---- the splash -----------------------------------------------------------------------------

struct MenuSplash : ::testing::Test {
    Engine engine{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ASSERT_TRUE(engine.loadSceneNow("menu_splash"));
    }
    void TearDown() override { Log::setEcho(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    MoveToMainMenu* splash() const { return engine.findComponent<MoveToMainMenu>(); }
};

TEST_F(MenuSplash, TheMenuIsReadyAfterTwoSecondsButShowsOnlyAfterEight) {
    frames(2 * 60);
    ASSERT_NE(splash(), nullptr);
    ASSERT_TRUE(splash()->load());
    EXPECT_GT(splash()->load()->progress(), 0.85f) << "loaded and waiting";
    EXPECT_FALSE(splash()->load()->allowActivation);
    EXPECT_EQ(engine.sceneName(), "menu_splash");
    frames(8 * 60 - 2 * 60 - 1);  // just short of 8 s
    EXPECT_EQ(engine.sceneName(), "menu_splash");
    frames(4);
    EXPECT_EQ(engine.sceneName(), "menu_test");
}

TEST_F(MenuSplash, StoppedGameTimeHoldsTheSplash) {
    engine.time().timeScale = 0.f;
    frames(20 * 60);
    EXPECT_EQ(engine.sceneName(), "menu_splash");
}

TEST_F(MenuSplash, TheSplashSoundStartsATenthOfASecondIn) {
    const AudioSource* sound = engine.scene()->findPath("/Splash")->get<AudioSource>();
    frames(5);  // 0.083 s
    EXPECT_FALSE(sound->isPlaying());
    frames(2);  // 0.117 s, 0.1 s after the splash's first frame
    EXPECT_TRUE(sound->isPlaying());
}

} // namespace
} // namespace tg::test
