#pragma once
// The banner and interstitial advertising service: the game's own house ads, no network.
//
//   auto& ads = engine().service<BannerAds>();
//   ads.showInterstitial();     // shows one only if one has finished loading
//   ads.requestInterstitial();  // starts loading the next one
//
// Loading takes one frame: an interstitial requested in frame f is ready from frame f + 1
// on, so a show in the same frame as its request finds nothing, as with a real network.
// The program draws the banner and an open interstitial as overlays from this state and
// closes the interstitial when the player dismisses it; headless, shows are only recorded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tg {

struct AdShow {
    enum class Kind { Banner, Interstitial, Video } kind = Kind::Banner;
    std::string placement;  // video ads only
    std::uint64_t frame = 0;
};

class BannerAds {
public:
    void showBanner();
    void hideBanner();
    bool bannerShown() const { return bannerShown_; }

    /// Starts loading an interstitial; a request while one is loading or loaded changes nothing.
    void requestInterstitial();
    bool interstitialReady() const;
    /// Shows the loaded interstitial and uses it up; false (nothing shown) when none is ready.
    bool showInterstitial();
    bool interstitialOpen() const { return interstitialOpen_; }
    void closeInterstitial() { interstitialOpen_ = false; }

    int interstitialRequests() const { return requests_; }
    int interstitialShows() const;
    int bannerShows() const;
    /// Every show, oldest first.
    const std::vector<AdShow>& shows() const { return shows_; }

private:
    bool bannerShown_ = false;
    bool interstitialOpen_ = false;
    std::optional<std::uint64_t> requestedAt_;  // frame of the pending or loaded request
    int requests_ = 0;
    std::vector<AdShow> shows_;
};

/// The frame count of the running engine, 0 when there is none (the ad services' clock).
std::uint64_t adFrameNow();

} // namespace tg
