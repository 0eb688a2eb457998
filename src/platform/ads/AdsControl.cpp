/*
 * Forwards named operations to the two ad services and copies the services' state back into plain
 * fields through refresh. The exception is lastVideoResult, which the callback given by
 * ShowRewarded fills in. The registration at the end makes fields and operations reachable by
 * name.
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
    if (!parseAdResult(result, r)) {
        Log::error("no video outcome \"" + result + "\": finished, skipped or failed");
        return;
    }
    // A script that says how videos end wants them to end so at once, not after the
    // program's few seconds of playing.
    auto& video = engine().service<VideoAds>();
    // Both settings are read when a show starts, so a video already on screen is not ended by
    // this.
    video.outcome = r;
    video.finishAtOnce = true;
}

void AdsControl::RequestInterstitial() {
    engine().service<BannerAds>().requestInterstitial();
    refresh();
}

void AdsControl::ShowRewarded() {
    // The program may end the video frames later, when this component could be gone.
    Ref<AdsControl> self(this);
    // With finishAtOnce set the callback runs inside show(), so the result is there before
    // refresh. Otherwise it arrives with finish(). When the show is refused the callback does not
    // run and lastVideoResult keeps its earlier value.
    engine().service<VideoAds>().show(VideoAds::kRewardedPlacement, [self](AdResult r) {
        if (AdsControl* c = self.get()) c->lastVideoResult = adResultName(r);
    });
    refresh();
}

// Right after a first RequestInterstitial, interstitialReady is still false, because loading needs
// a later frame; the refresh at the end of the next frame picks it up.
void AdsControl::refresh() {
    const auto& banner = engine().service<BannerAds>();
    const auto& video = engine().service<VideoAds>();
    bannerShown = banner.bannerShown();
    interstitialReady = banner.interstitialReady();
    interstitialRequests = banner.interstitialRequests();
    interstitialShows = banner.interstitialShows();
    bannerShows = banner.bannerShows();
    // Counted from the service's history, so shows started by other code are included, not just
    // those of this component.
    videoShows = video.shows(VideoAds::kDefaultPlacement);
    rewardedShows = video.shows(VideoAds::kRewardedPlacement);
}

// The quoted names are what scenes and scripts refer to, so changing one breaks its users even
// though the code still builds.
TG_COMPONENT(AdsControl) {
    c.field("bannerShown", &AdsControl::bannerShown);
    c.field("interstitialReady", &AdsControl::interstitialReady);
    c.field("interstitialRequests", &AdsControl::interstitialRequests);
    c.field("interstitialShows", &AdsControl::interstitialShows);
    c.field("bannerShows", &AdsControl::bannerShows);
    c.field("videoShows", &AdsControl::videoShows);
    c.field("rewardedShows", &AdsControl::rewardedShows);
    c.field("lastVideoResult", &AdsControl::lastVideoResult);
    c.op("SetVideoReady", &AdsControl::SetVideoReady);
    c.op("SetRewardedReady", &AdsControl::SetRewardedReady);
    c.op("SetVideoOutcome", &AdsControl::SetVideoOutcome);
    c.op("RequestInterstitial", &AdsControl::RequestInterstitial);
    c.op("ShowRewarded", &AdsControl::ShowRewarded);
}

} // namespace tg
