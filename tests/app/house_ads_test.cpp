// The house ads on screen: how they end, and how often the default video is ready.

#include "AppScene.h"

#include "app/window/HouseAds.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

#include <optional>

namespace tg::test {
namespace {

class HouseAdsTest : public AppScene {
protected:
    HouseAds ads;
    std::optional<AdResult> result;

    void SetUp() override {
        AppScene::SetUp();
        ads.attach(engine);
    }
    VideoAds& video() { return engine.service<VideoAds>(); }
    void showRewarded() {
        result.reset();
        video().show(VideoAds::kRewardedPlacement, [this](AdResult r) { result = r; });
    }
    void run(double seconds, double step = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += step) ads.update(engine, step);
    }
};

TEST_F(HouseAdsTest, AVideoPlaysToItsEndUnlessClosed) {
    EXPECT_FALSE(video().finishAtOnce);
    showRewarded();
    ASSERT_TRUE(video().showing());
    EXPECT_TRUE(ads.open(engine));
    run(HouseAds::kVideoSeconds * 0.5);
    EXPECT_FALSE(result.has_value());
    EXPECT_NEAR(ads.screen(engine).progress, 0.5f, 0.02f);
    run(HouseAds::kVideoSeconds * 0.6);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, AdResult::Finished);
    EXPECT_FALSE(ads.open(engine));

    // Closed early it is skipped: by its close button or by the back key.
    const ScreenRect close = HouseAds::closeButton(1280, 720);
    for (int way = 0; way < 2; ++way) {
        showRewarded();
        run(1.0);
        EXPECT_TRUE(ads.click(engine, {10, 10}, 1280, 720));  // elsewhere: taken, nothing closes
        EXPECT_TRUE(video().showing());
        if (way == 0) ads.click(engine, {close.x + close.w / 2, close.y + close.h / 2}, 1280, 720);
        else EXPECT_TRUE(ads.back(engine));
        ASSERT_TRUE(result.has_value()) << way;
        EXPECT_EQ(*result, AdResult::Skipped);
        EXPECT_FALSE(video().showing());
    }
    EXPECT_FALSE(ads.click(engine, {10, 10}, 1280, 720));  // nothing open: the game gets the pointer
}

TEST_F(HouseAdsTest, AnInterstitialClosesByItsButtonOrTheBackKey) {
    auto& banner = engine.service<BannerAds>();
    banner.requestInterstitial();
    frames(1);
    ASSERT_TRUE(banner.showInterstitial());
    EXPECT_EQ(ads.screen(engine).kind, AdScreen::Kind::Interstitial);
    EXPECT_TRUE(ads.back(engine));
    EXPECT_FALSE(banner.interstitialOpen());
    EXPECT_FALSE(ads.back(engine));  // nothing left to close: the back key is the game's again
}

TEST_F(HouseAdsTest, TheDefaultVideoIsReadyOnlyEveryFewMinutesOfPlay) {
    EXPECT_FALSE(video().isReady());  // a first pause shows no video
    EXPECT_TRUE(video().isReady(VideoAds::kRewardedPlacement));  // coins can always be earned
    run(HouseAds::kDefaultVideoEvery - 2.0, 0.05);
    EXPECT_FALSE(video().isReady());
    run(3.0, 0.05);
    ASSERT_TRUE(video().isReady());
    video().show();
    run(0.1);
    EXPECT_FALSE(video().isReady());  // used up; the clock starts again
    ads.back(engine);
    run(HouseAds::kDefaultVideoEvery * 0.5, 0.05);
    EXPECT_FALSE(video().isReady());
    // A script or a test that switches the placement on itself is not overruled.
    video().setReady(VideoAds::kDefaultPlacement, true);
    run(1.0);
    EXPECT_TRUE(video().isReady());
}

} // namespace
} // namespace tg::test
