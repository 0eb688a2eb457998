/*
 * Turns the state of the engine's ad services into what the renderer draws, and turns touches into
 * a request to close an ad. It keeps no state, so each call reads the services afresh. Button and
 * banner places come from the window size alone, in pixels from the bottom left.
 */
#include "app/window/HouseAds.h"

#include "platform/Engine.h"
#include "platform/ads/AdPacing.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"

#include <algorithm>

namespace tg {

bool HouseAds::open(const Engine& engine) { return const_cast<Engine&>(engine).service<AdPacing>().open(engine); }

// A showing video wins over an open interstitial; the banner flag is set independently of both.
AdScreen HouseAds::screen(const Engine& engine) {
    auto& e = const_cast<Engine&>(engine);
    AdScreen s;
    const auto& video = e.service<VideoAds>();
    const auto& banner = e.service<BannerAds>();
    const double played = e.service<AdPacing>().videoSeconds();
    s.banner = banner.bannerShown();
    if (video.showing()) {
        s.kind = AdScreen::Kind::Video;
        s.placement = video.showingPlacement();
        s.caption = video.showingCaption();
        s.progress = float(std::clamp(played / AdPacing::kVideoSeconds, 0.0, 1.0));
        s.secondsLeft = std::max(0.0, AdPacing::kVideoSeconds - played);
    } else if (banner.interstitialOpen()) {
        s.kind = AdScreen::Kind::Interstitial;
    }
    return s;
}

// Scales touches to pixels before the hit test: (640, 360) in 1280x720 units is (960, 540) at
// 1920x1080. One CloseAd is enough, however many touches begin on the button.
void HouseAds::pointerToAd(Input& in, int width, int height, Vec2 reference) {
    const Vec2 toPixels(float(width) / std::max(reference.x, 1.f), float(height) / std::max(reference.y, 1.f));
    const ScreenRect close = closeButton(width, height);
    for (const Touch& t : in.touches)
        if (t.phase == Touch::Phase::Began && close.contains(t.position * toPixels)) {
            in.actions.push_back({InputAction::Kind::CloseAd, {}, 0.f});
            break;
        }
}

// Top right corner. At 1280x720 the side is 57.6 and the margin 20.16.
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

} // namespace tg
