/*
 * Keeps the banner and interstitial state and a list of shows, timing the loading by frame count
 * instead of seconds. A request stores its frame, readiness compares that with the current frame,
 * and a show uses the request up.
 */
#include "platform/ads/BannerAds.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>

namespace tg {

std::uint64_t adFrameNow() { return Engine::exists() ? Engine::current().time().frameCount : 0; }

void BannerAds::showBanner() {
    bannerShown_ = true;
    shows_.push_back({AdShow::Kind::Banner, {}, adFrameNow()});
}

void BannerAds::hideBanner() { bannerShown_ = false; }

void BannerAds::requestInterstitial() {
    ++requests_;
    // The first frame is kept: a game that asks every frame would otherwise push readiness back
    // forever. The counter above still counts the repeats.
    if (!requestedAt_) requestedAt_ = adFrameNow();
}

// Requested in frame 10, it is not ready in frame 10 but is from frame 11.
bool BannerAds::interstitialReady() const { return requestedAt_ && adFrameNow() > *requestedAt_; }

bool BannerAds::showInterstitial() {
    if (!interstitialReady()) return false;
    requestedAt_.reset();
    interstitialOpen_ = true;
    shows_.push_back({AdShow::Kind::Interstitial, {}, adFrameNow()});
    Log::info("interstitial ad shown");
    return true;
}

int BannerAds::interstitialShows() const {
    return static_cast<int>(std::count_if(shows_.begin(), shows_.end(),
                                          [](const AdShow& s) { return s.kind == AdShow::Kind::Interstitial; }));
}

int BannerAds::bannerShows() const {
    return static_cast<int>(std::count_if(shows_.begin(), shows_.end(),
                                          [](const AdShow& s) { return s.kind == AdShow::Kind::Banner; }));
}

} // namespace tg
