#pragma once
// The house advertisements on screen: what the renderer draws of them and where their
// buttons are. How they are paced, how long a video plays and what an open ad takes from the
// player's input is the engine's (platform/ads/AdPacing), the same with or without a window.

#include "platform/Input.h"
#include "platform/ui/RectBox.h"

#include <string>

namespace tg {

class Engine;

struct AdScreen {
    enum class Kind { None, Interstitial, Video } kind = Kind::None;
    bool banner = false;
    std::string placement;  // the video's
    std::string caption;    // what the video says across it; empty: the house line
    float progress = 0.f;   // how much of the video has played, 0..1
    double secondsLeft = 0;
};

class HouseAds {
public:
    /// An ad covers the game and takes every pointer and back-key press.
    static bool open(const Engine& engine);
    static AdScreen screen(const Engine& engine);

    /// The frame's touches while an ad is open: one that begins on the close button on a
    /// `width` x `height` window becomes the input action that closes the ad (touch positions
    /// in `touchReference` units, origin bottom left). Nothing else of them reaches the game.
    static void pointerToAd(Input& input, int width, int height, Vec2 touchReference = Vec2(1280, 720));

    /// Where the close button of a full-screen ad is.
    static ScreenRect closeButton(int width, int height);
    /// Where the banner is.
    static ScreenRect bannerRect(int width, int height);
};

} // namespace tg
