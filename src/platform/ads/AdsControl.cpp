/*
 * Passes each operation on to the banner or video service and copies the services' state back into
 * plain fields. The services own that state; refresh() overwrites the copies, and operations that
 * can change it call refresh() last, so a script can read the result straight away.
 */
#include "platform/ads/AdsControl.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

namespace tg {

void AdsControl::SetVideoReady(bool ready) {
    engine().service<VideoAds>().setReady(VideoAds::kDefaultPlacement, ready);
    refresh();
}

void AdsControl::SetRewardedReady(bool ready) {
    engine().service<VideoAds>().setReady(VideoAds::kRewardedPlacement, ready);
    refresh();
}

void AdsControl::SetVideoOutcome(std::string result) {
    AdResult r;
    // An unknown name returns before either service setting is touched.
    if (!parseAdResult(result, r)) {
        Log::error("no video outcome \"" + result + "\": finished, skipped or failed");
        return;
    }
    // A script that says how videos end wants them to end so at once, not after the
    // program's few seconds of playing.
    auto& video = engine().service<VideoAds>();
    video.outcome = r;
    video.finishAtOnce = true;
}

void AdsControl::RequestInterstitial() {
    // Loading takes a frame, so after a first request the count rises at once while
    // interstitialReady stays false until a later refresh.
    engine().service<BannerAds>().requestInterstitial();
    refresh();
}

void AdsControl::ShowRewarded() {
    // The program may end the video frames later, when this component could be gone.
    Ref<AdsControl> self(this);
    // When videos end at once, the callback runs inside show() and the result is set before
    // refresh(). If the placement is not ready or a video is showing, it never runs and the
    // previous result stays.
    engine().service<VideoAds>().show(VideoAds::kRewardedPlacement, [self](AdResult r) {
        if (AdsControl* c = self.get()) c->lastVideoResult = adResultName(r);
    });
    refresh();
}

// Leaves lastVideoResult alone, since only the callback of ShowRewarded() sets it.
void AdsControl::refresh() {
    const auto& banner = engine().service<BannerAds>();
    const auto& video = engine().service<VideoAds>();
    bannerShown = banner.bannerShown();
    interstitialReady = banner.interstitialReady();
    interstitialRequests = banner.interstitialRequests();
    interstitialShows = banner.interstitialShows();
    bannerShows = banner.bannerShows();
    videoShows = video.shows(VideoAds::kDefaultPlacement);
    rewardedShows = video.shows(VideoAds::kRewardedPlacement);
}

TG_COMPONENT(AdsControl) {
    TG_FIELD(c, bannerShown);
    TG_FIELD(c, interstitialReady);
    TG_FIELD(c, interstitialRequests);
    TG_FIELD(c, interstitialShows);
    TG_FIELD(c, bannerShows);
    TG_FIELD(c, videoShows);
    TG_FIELD(c, rewardedShows);
    TG_FIELD(c, lastVideoResult);
    TG_OP(c, SetVideoReady);
    TG_OP(c, SetRewardedReady);
    TG_OP(c, SetVideoOutcome);
    TG_OP(c, RequestInterstitial);
    TG_OP(c, ShowRewarded);
}

} // namespace tg
