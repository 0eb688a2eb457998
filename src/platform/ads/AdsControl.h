#pragma once
// A handle on the two advertising services for scenes and headless scripts: switches the
// readiness of the video placements and the outcome of the next videos, and mirrors what
// the services recorded into fields a script can print.
//
//   call @AdsControl AdsControl SetVideoOutcome skipped
//   print @AdsControl AdsControl interstitialShows == 1

#include "platform/Component.h"

namespace tg {

class AdsControl : public Component {
public:
    // Mirrors of the services' state, brought up to date after every operation and at the
    // end of every frame (writing them changes nothing in the services).
    bool bannerShown = false;
    bool interstitialReady = false;
    int interstitialRequests = 0;
    int interstitialShows = 0;
    int bannerShows = 0;
    int videoShows = 0;
    int rewardedShows = 0;
    std::string lastVideoResult;  // "finished", "skipped" or "failed"; empty before the first

    void SetVideoReady(bool ready);
    void SetRewardedReady(bool ready);
    /// "finished", "skipped" or "failed": from now on every video ends at once that way. An
    /// unknown name is an error line and changes nothing.
    void SetVideoOutcome(std::string result);
    void RequestInterstitial();
    void ShowRewarded();

    void onStart() override { refresh(); }
    void onOverlay() override { refresh(); }  // the last hook of a frame

private:
    void refresh();
};

} // namespace tg
