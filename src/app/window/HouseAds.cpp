#include "app/window/HouseAds.h"

#include "platform/Engine.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

#include <algorithm>

namespace tg {

void HouseAds::attach(Engine& engine) {
    auto& video = engine.service<VideoAds>();
    video.finishAtOnce = false;
    video.setReady(VideoAds::kDefaultPlacement, false);
    playClock_ = 0;
    videoElapsed_ = 0;
    videoWasShowing_ = false;
}

void HouseAds::update(Engine& engine, double seconds) {
    auto& video = engine.service<VideoAds>();
    if (video.showing()) {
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
            videoWasShowing_ = false;
            video.finish(AdResult::Finished);
        }
        return;
    }
    videoWasShowing_ = false;
    const bool wasDue = playClock_ >= kDefaultVideoEvery;
    playClock_ += seconds;
    if (!wasDue && playClock_ >= kDefaultVideoEvery) video.setReady(VideoAds::kDefaultPlacement, true);
}

bool HouseAds::open(const Engine& engine) const {
    auto& e = const_cast<Engine&>(engine);
    return e.service<VideoAds>().showing() || e.service<BannerAds>().interstitialOpen();
}

AdScreen HouseAds::screen(const Engine& engine) const {
    auto& e = const_cast<Engine&>(engine);
    AdScreen s;
    const auto& video = e.service<VideoAds>();
    const auto& banner = e.service<BannerAds>();
    s.banner = banner.bannerShown();
    if (video.showing()) {
        s.kind = AdScreen::Kind::Video;
        s.placement = video.showingPlacement();
        s.progress = float(std::clamp(videoElapsed_ / kVideoSeconds, 0.0, 1.0));
        s.secondsLeft = std::max(0.0, kVideoSeconds - videoElapsed_);
    } else if (banner.interstitialOpen()) {
        s.kind = AdScreen::Kind::Interstitial;
    }
    return s;
}

ScreenRect HouseAds::closeButton(int width, int height) {
    const float side = std::max(36.f, float(std::min(width, height)) * 0.08f);
    const float margin = side * 0.35f;
    return {float(width) - side - margin, float(height) - side - margin, side, side};
}

ScreenRect HouseAds::bannerRect(int width, int height) {
    const float s = std::min(float(width) / 1280.f, float(height) / 720.f);
    const float w = std::min(float(width), 640.f * s), h = 64.f * s;
    return {(float(width) - w) * 0.5f, 0.f, w, h};
}

bool HouseAds::close(Engine& engine) {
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

bool HouseAds::click(Engine& engine, Vec2 pixel, int width, int height) {
    if (!open(engine)) return false;
    if (closeButton(width, height).contains(pixel)) close(engine);
    return true;
}

bool HouseAds::back(Engine& engine) { return close(engine); }

} // namespace tg
