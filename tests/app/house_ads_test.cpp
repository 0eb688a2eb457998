// The house ads as a player meets them: how they end, how often the default video is ready,
// and what an open ad takes from the frame's input.

#include "AppScene.h"

#include "app/core/FrameStep.h"
#include "app/window/HouseAds.h"
#include "platform/ads/AdPacing.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

#include <optional>

namespace tg::test {
namespace {

class HouseAdsTest : public AppScene {
protected:
    std::optional<FrameStep> step;
    std::optional<AdResult> result;

    void SetUp() override {
        AppScene::SetUp();
        step.emplace(engine);
    }
    VideoAds& video() { return engine.service<VideoAds>(); }
    AdPacing& pacing() { return engine.service<AdPacing>(); }
    void showRewarded() {
        result.reset();
        video().show(VideoAds::kRewardedPlacement, [this](AdResult r) { result = r; }, "FOR WATCHING");
    }
    /// Frames of `dt` with nothing pressed, for `seconds`.
    void run(double seconds, double dt = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += dt) step->run(Input{}, float(dt));
    }
    void runWith(const Input& in) { step->run(in, 1.f / 60.f); }
    static Input withKey(const char* key) {
        Input in;
        in.pressed.insert(key);
        return in;
    }
    static Input tapAt(Vec2 p) {
        Input in;
        in.touches.push_back({0, p, Touch::Phase::Began});
        HouseAds::pointerToAd(in, 1280, 720);
        return in;
    }
};

TEST_F(HouseAdsTest, AVideoPlaysToItsEndUnlessClosed) {
    EXPECT_FALSE(video().finishAtOnce);
    showRewarded();
    ASSERT_TRUE(video().showing());
    EXPECT_TRUE(HouseAds::open(engine));
    run(AdPacing::kVideoSeconds * 0.5);
    EXPECT_FALSE(result.has_value());
    EXPECT_NEAR(HouseAds::screen(engine).progress, 0.5f, 0.02f);
    EXPECT_EQ(HouseAds::screen(engine).caption, "FOR WATCHING");
    run(AdPacing::kVideoSeconds * 0.6);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, AdResult::Finished);
    EXPECT_FALSE(HouseAds::open(engine));

    // Closed early it is skipped: by its close button or by the back key.
    const ScreenRect close = HouseAds::closeButton(1280, 720);
    for (int way = 0; way < 2; ++way) {
        showRewarded();
        run(1.0);
        runWith(tapAt({10, 10}));  // elsewhere: taken, nothing closes
        EXPECT_TRUE(video().showing());
        runWith(way == 0 ? tapAt({close.x + close.w / 2, close.y + close.h / 2}) : withKey("escape"));
        ASSERT_TRUE(result.has_value()) << way;
        EXPECT_EQ(*result, AdResult::Skipped);
        EXPECT_FALSE(video().showing());
    }
    Input nothingOpen = tapAt({close.x + close.w / 2, close.y + close.h / 2});
    EXPECT_TRUE(nothingOpen.actions.size() == 1);  // the window only asks; nothing is open to close
    runWith(nothingOpen);
    EXPECT_FALSE(video().showing());
}

TEST_F(HouseAdsTest, AnInterstitialClosesByTheBackKeyWhichThenIsTheGamesAgain) {
    auto& banner = engine.service<BannerAds>();
    banner.requestInterstitial();
    run(1.0 / 60.0);
    ASSERT_TRUE(banner.showInterstitial());
    EXPECT_EQ(HouseAds::screen(engine).kind, AdScreen::Kind::Interstitial);
    runWith(withKey("escape"));
    EXPECT_FALSE(banner.interstitialOpen());
    EXPECT_FALSE(pacing().close(engine));  // nothing left to close
}

/// Counts the back key and the frames' fire as the game would see them.
class BackWatcher : public Component {
public:
    int backs = 0, fires = 0;
    void onFrame() override {
        backs += engine().input().backPressed();
        fires += engine().input().fire;
    }
};

TEST_F(HouseAdsTest, AnOpenAdTakesTheBackKeyThePointerAndTheHuntsControlsButNotPressesByName) {
    auto* watcher = engine.createObject("Watcher")->add<BackWatcher>();
    SceneObject* c = canvas("Menu");
    button(c, "Play", {0, 0}, {200, 80});
    run(1.0 / 60.0);
    showRewarded();
    Input in = withKey("escape");
    in.fire = true;
    in.press("/Menu/Play");
    runWith(in);
    EXPECT_EQ(watcher->backs, 0) << "the back key closed the video and went no further";
    EXPECT_EQ(watcher->fires, 0);
    EXPECT_EQ(probe->clicks, 1) << "a press by name is not the pointer: it still lands";
    EXPECT_FALSE(video().showing());
    runWith(withKey("escape"));
    EXPECT_EQ(watcher->backs, 1) << "nothing open: the back key is the game's";
}

TEST_F(HouseAdsTest, TheDefaultVideoIsReadyOnlyEveryFewMinutesOfPlay) {
    EXPECT_FALSE(video().isReady());  // a first pause shows no video
    EXPECT_TRUE(video().isReady(VideoAds::kRewardedPlacement));  // coins can always be earned
    run(AdPacing::kDefaultVideoEvery - 2.0, 0.05);
    EXPECT_FALSE(video().isReady());
    run(3.0, 0.05);
    ASSERT_TRUE(video().isReady());
    video().show();
    run(0.1);
    EXPECT_FALSE(video().isReady());  // used up; the clock starts again
    pacing().close(engine);
    run(AdPacing::kDefaultVideoEvery * 0.5, 0.05);
    EXPECT_FALSE(video().isReady());
    // A script or a test that switches the placement on itself is not overruled.
    video().setReady(VideoAds::kDefaultPlacement, true);
    run(1.0);
    EXPECT_TRUE(video().isReady());
}

} // namespace
} // namespace tg::test
