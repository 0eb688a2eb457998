/*
 * Paces ads by adding up frame seconds. Each update advances either the clock of the video on
 * screen or the play clock, never both, so play time stands still during a video. The input filter
 * installed by attach passes each frame's input to takeInput, which closes the ad through close
 * when asked and strips what the game must not see.
 */
#include "platform/ads/AdPacing.h"

#include "platform/Engine.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

#include <algorithm>

namespace tg {

void AdPacing::attach(Engine& engine) {
    auto& video = engine.service<VideoAds>();
    video.finishAtOnce = false;
    video.setReady(VideoAds::kDefaultPlacement, false);
    playClock_ = 0;
    videoElapsed_ = 0;
    videoWasShowing_ = false;
    // The filter keeps this object and the engine by reference, so both must outlive it.
    engine.setInputFilter([this, &engine](Input& in) { return takeInput(engine, in); });
}

void AdPacing::update(Engine& engine, double seconds) {
    auto& video = engine.service<VideoAds>();
    if (video.showing()) {
        // The first update that sees a video only starts its clock at 0; seconds count from the
        // next one.
        if (!videoWasShowing_) {
            videoElapsed_ = 0;
            if (video.showingPlacement() == VideoAds::kDefaultPlacement) {
                video.setReady(VideoAds::kDefaultPlacement, false);
                playClock_ = 0;
            }
        } else {
            videoElapsed_ += seconds;
        }
        videoWasShowing_ = true;
        if (videoElapsed_ >= kVideoSeconds) {
            // Cleared before finish, whose callback may show another video: the next update then
            // times that one from 0.
            videoWasShowing_ = false;
            video.finish(AdResult::Finished);
        }
        return;
    }
    videoWasShowing_ = false;
    // Readiness is set only on the frame that crosses the limit, say 179.99 to 180.01, so a later
    // setReady from elsewhere is not overwritten every frame.
    const bool wasDue = playClock_ >= kDefaultVideoEvery;
    playClock_ += seconds;
    if (!wasDue && playClock_ >= kDefaultVideoEvery) video.setReady(VideoAds::kDefaultPlacement, true);
}

bool AdPacing::open(const Engine& engine) const {
    auto& e = const_cast<Engine&>(engine);
    return e.service<VideoAds>().showing() || e.service<BannerAds>().interstitialOpen();
}

bool AdPacing::close(Engine& engine) {
    auto& video = engine.service<VideoAds>();
    if (video.showing()) {
        videoWasShowing_ = false;
        video.finish(videoElapsed_ >= kVideoSeconds ? AdResult::Finished : AdResult::Skipped);
        return true;
    }
    auto& banner = engine.service<BannerAds>();
    if (banner.interstitialOpen()) {
        banner.closeInterstitial();
        return true;
    }
    return false;
}

bool AdPacing::takeInput(Engine& engine, Input& in) {
    if (!open(engine)) return false;
    const bool closeAsked = in.back || std::any_of(in.actions.begin(), in.actions.end(), [](const InputAction& a) {
        return a.kind == InputAction::Kind::CloseAd;
    });
    if (closeAsked) close(engine);
    // Runs even when the ad was closed just above, so the key or press that closed it does not
    // also act on the game.
    in.pressed.clear();
    in.back = false;
    in.fire = false;
    in.zoomStep = 0;
    in.look = Vec2(0);
    in.move = Vec2(0);
    in.touches.clear();
    std::erase_if(in.actions, [](const InputAction& a) {
        return a.kind != InputAction::Kind::Press && a.kind != InputAction::Kind::Slide;
    });
    return true;
}

} // namespace tg
