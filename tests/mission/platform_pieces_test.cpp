// The platform pieces the mission flow stands on: the screen fader, the house ad services
// and their script handle, vibration.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScreenFader.h"
#include "platform/Vibration.h"
#include "platform/ads/AdsControl.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

#include <gtest/gtest.h>

#include <vector>

namespace tg::test {
namespace {

// A fixed step makes results repeatable and lets frame counts be read as time: 60 frames are one
// second at time scale 1.
constexpr float kFrame = 1.f / 60.f;

// Each test gets a new fixture and so a new engine and services, but the log is shared by the
// process. It is therefore cleared before a test, and its echo is switched back on afterwards for
// the tests that follow.
struct Headless : ::testing::Test {
    Engine engine{EngineConfig{}};
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        engine.newEmptyScene("t");
    }
    void TearDown() override { Log::setEcho(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
};

using MissionScreenFader = Headless;

TEST_F(MissionScreenFader, FadesInThenSwitchesItsImageOff) {
    SceneObject* o = engine.createObject("Fader");
    // The image is added and coloured before the fader, because the fader takes the image on its
    // own object as soon as it is added.
    auto* image = o->add<Image>();
    image->color = Vec4(0, 0, 0, 1);
    auto* fader = o->add<ScreenFader>();
    EXPECT_TRUE(fader->starting);
    EXPECT_EQ(fader->image.get(), image) << "its own image when none is assigned";

    frames(1);
    // Each frame removes the share fadeSpeed * step of the remaining alpha. With speed 1.5 that is
    // 0.025, giving 0.975 after one frame and 0.950625 after two.
    EXPECT_FLOAT_EQ(fader->alpha(), 1.f - 1.5f * kFrame);
    frames(1);
    EXPECT_FLOAT_EQ(fader->alpha(), (1.f - 1.5f * kFrame) * (1.f - 1.5f * kFrame));
    frames(300);
    // Shrinking by 2.5 percent a frame would still leave about 0.0005 after 302 frames. An exact
    // zero therefore requires the fader to snap to clear near the end, which is also when it
    // disables the image.
    EXPECT_EQ(fader->alpha(), 0.f);
    EXPECT_FALSE(image->enabled()) << "a clear full-screen image is switched off";
}

TEST_F(MissionScreenFader, ClearingTheFlagDarkensTowardBlackAndTimeScaleZeroHoldsIt) {
    SceneObject* o = engine.createObject("Fader");
    // The picture sits on a different object, so the fader has to work through the assigned
    // reference. It starts clear and disabled to show that darkening switches it on again.
    auto* image = engine.createObject("Picture")->add<Image>();
    image->color = Vec4(0, 0, 0, 0);
    image->setEnabled(false);
    auto* fader = o->add<ScreenFader>();
    fader->image = Ref<Image>(image);
    fader->fadeSpeed = 3.f;

    fader->fadeToBlack();
    frames(1);
    EXPECT_TRUE(image->enabled());
    // The first step covers 3/60 of the way from 0 to 1, so alpha is 0.05.
    EXPECT_FLOAT_EQ(fader->alpha(), 3.f * kFrame);
    // The fade uses scaled time: at scale 0 the step is zero and alpha holds its value over 100
    // frames, then continues from there.
    engine.time().timeScale = 0.f;
    frames(100);
    EXPECT_FLOAT_EQ(fader->alpha(), 3.f * kFrame);
    engine.time().timeScale = 1.f;
    frames(600);
    EXPECT_NEAR(fader->alpha(), 1.f, 1e-4f);
    EXPECT_EQ(Vec3(image->color), Vec3(0, 0, 0));
}

using MissionBannerAds = Headless;

// An interstitial goes from requested to loaded at the next frame, then to open by a show, which
// consumes it. Another show needs another request.
TEST_F(MissionBannerAds, InterstitialIsReadyTheFrameAfterItsRequestAndIsUsedUpByAShow) {
    BannerAds& ads = engine.service<BannerAds>();
    EXPECT_FALSE(ads.showInterstitial()) << "nothing requested";
    ads.requestInterstitial();
    EXPECT_FALSE(ads.interstitialReady());
    EXPECT_FALSE(ads.showInterstitial()) << "still loading";
    frames(1);
    ads.requestInterstitial();  // while one is loaded: nothing changes
    EXPECT_TRUE(ads.interstitialReady());
    EXPECT_TRUE(ads.showInterstitial());
    EXPECT_TRUE(ads.interstitialOpen());
    EXPECT_FALSE(ads.showInterstitial()) << "used up";
    // The three refused shows are not counted, whereas the request made while one was already
    // loaded is, hence 1 show but 2 requests.
    EXPECT_EQ(ads.interstitialShows(), 1);
    EXPECT_EQ(ads.interstitialRequests(), 2);
    ads.closeInterstitial();
    EXPECT_FALSE(ads.interstitialOpen());

    ads.showBanner();
    EXPECT_TRUE(ads.bannerShown());
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_EQ(ads.bannerShows(), 1);
}

using MissionVideoAds = Headless;

TEST_F(MissionVideoAds, EveryOutcomeReachesTheCallbackOnlyForAReadyPlacement) {
    VideoAds& video = engine.service<VideoAds>();
    EXPECT_TRUE(video.isReady());
    EXPECT_TRUE(video.isReady(VideoAds::kRewardedPlacement));
    std::vector<std::string> got;
    const auto record = [&](AdResult r) { got.push_back(adResultName(r)); };

    // A video finishes at once by default, so the callback runs inside show() with the outcome set
    // just before it. No frame is needed between the three.
    for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
        video.outcome = r;
        video.show(VideoAds::kRewardedPlacement, record);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"finished", "skipped", "failed"}));
    EXPECT_EQ(video.shows(VideoAds::kRewardedPlacement), 3);
    // Without an argument the count is that of the default placement, which the three rewarded
    // shows must not touch.
    EXPECT_EQ(video.shows(), 0);

    video.setReady(VideoAds::kRewardedPlacement, false);
    video.show(VideoAds::kRewardedPlacement, record);
    EXPECT_EQ(got.size(), 3u) << "no video, no callback";
    EXPECT_TRUE(video.isReady()) << "the default placement is separate";
    video.show();
    EXPECT_EQ(video.shows(VideoAds::kDefaultPlacement), 1);
}

TEST_F(MissionVideoAds, ProgramEndsTheVideoWhenThePlayerDoes) {
    VideoAds& video = engine.service<VideoAds>();
    // With this off, show() leaves the video on screen and the callback waits until finish()
    // supplies a result.
    video.finishAtOnce = false;
    std::vector<AdResult> got;
    video.show(VideoAds::kRewardedPlacement, [&](AdResult r) { got.push_back(r); });
    EXPECT_TRUE(video.showing());
    EXPECT_EQ(video.showingPlacement(), "rewardedVideo");
    // The second request is dropped along with its callback. Had it been queued, finish() would
    // deliver two results or the later finish() would find a video to end.
    video.show(VideoAds::kRewardedPlacement, [&](AdResult r) { got.push_back(r); });
    EXPECT_EQ(video.shows(VideoAds::kRewardedPlacement), 1) << "one video on screen at a time";
    EXPECT_TRUE(got.empty());
    video.finish(AdResult::Skipped);
    EXPECT_EQ(got, std::vector<AdResult>{AdResult::Skipped});
    video.finish(AdResult::Finished);
    EXPECT_EQ(got.size(), 1u) << "nothing on screen any more";
}

using MissionAdsControl = Headless;

TEST_F(MissionAdsControl, ScriptsSwitchReadinessAndOutcomesAndReadWhatWasShown) {
    auto* control = engine.createObject("Ads")->add<AdsControl>();
    // Scripts reach the control by method name. The assertions stop the test if a name is not
    // found, since the later checks rely on these calls having run.
    ASSERT_TRUE(control->call("SetVideoOutcome", Value("skipped")));
    ASSERT_TRUE(control->call("ShowRewarded"));
    EXPECT_EQ(control->lastVideoResult, "skipped");
    EXPECT_EQ(control->rewardedShows, 1);

    control->call("SetVideoOutcome", Value("bogus"));
    EXPECT_TRUE(Log::contains("no video outcome \"bogus\""));
    // An unknown name is logged and the earlier outcome stays in force, so a typing slip in a
    // script cannot change it to some default.
    EXPECT_EQ(engine.service<VideoAds>().outcome, AdResult::Skipped);

    control->call("SetRewardedReady", Value(false));
    control->call("ShowRewarded");
    EXPECT_EQ(control->rewardedShows, 1);
    control->call("SetVideoReady", Value(false));
    EXPECT_FALSE(engine.service<VideoAds>().isReady());

    control->call("RequestInterstitial");
    frames(1);
    EXPECT_TRUE(control->interstitialReady);
    // These shows go straight to the service and not through the control. Its fields can pick them
    // up only by being refreshed from the service during the next frame.
    engine.service<BannerAds>().showInterstitial();
    engine.service<BannerAds>().showBanner();
    frames(1);
    EXPECT_EQ(control->interstitialShows, 1);
    EXPECT_TRUE(control->bannerShown);
    EXPECT_FALSE(control->interstitialReady);
}

TEST(MissionVibration, CountsAndLogsEachBuzz) {
    Log::setEcho(false);
    Log::clear();
    // Works without an engine, and as there is no fixture here the test handles the log echo
    // itself.
    Vibration v;
    int felt = 0;
    v.onVibrate = [&] { ++felt; };
    v.vibrate();
    v.vibrate();
    EXPECT_EQ(v.count(), 2);
    EXPECT_EQ(felt, 2);
    // The entire log is compared, so it has to be cleared first and nothing but the two buzzes may
    // write to it.
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"vibrate", "vibrate"}));
    Log::setEcho(true);
}

} // namespace
} // namespace tg::test
