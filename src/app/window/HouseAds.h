#pragma once
// The house advertisements on screen. The ad services only keep state (a banner shown, an
// interstitial open, a video playing); this puts them in front of the player and ends them
// the way the player does: the interstitial's close button, the video's close button (which
// skips it) or the video running to its end (which finishes it).
//
// It also paces the default video placement: ready at most once every few minutes of play,
// so a pause does not always open a video (the game shows one whenever one is ready).

#include "platform/Math.h"
#include "platform/ui/RectBox.h"

#include <string>

namespace tg {

class Engine;

struct AdScreen {
    enum class Kind { None, Interstitial, Video } kind = Kind::None;
    bool banner = false;
    std::string placement;  // the video's
    float progress = 0.f;   // how much of the video has played, 0..1
    double secondsLeft = 0;
};

class HouseAds {
public:
    static constexpr double kVideoSeconds = 6.0;
    /// Seconds of play between two videos of the default placement.
    static constexpr double kDefaultVideoEvery = 180.0;

    /// Takes over the video service's endings (finishAtOnce off) and starts the default
    /// placement's clock with no video ready.
    void attach(Engine& engine);
    /// Once a frame, after the engine's frame, with the frame's real seconds.
    void update(Engine& engine, double seconds);

    /// An ad covers the game and takes every pointer and back-key press.
    bool open(const Engine& engine) const;
    AdScreen screen(const Engine& engine) const;

    /// A pointer pressed at `pixel` (origin bottom left) on a `width` x `height` window while
    /// an ad is open: on the close button it closes the ad. True when an ad took it.
    bool click(Engine& engine, Vec2 pixel, int width, int height);
    /// The back key while an ad is open: closes it as its close button would. True when it did.
    bool back(Engine& engine);

    /// Where the close button of a full-screen ad is.
    static ScreenRect closeButton(int width, int height);
    /// Where the banner is.
    static ScreenRect bannerRect(int width, int height);

    double videoSeconds() const { return videoElapsed_; }
    double playClock() const { return playClock_; }

private:
    bool close(Engine& engine);

    double playClock_ = 0;     // play since the last default video (or the start)
    double videoElapsed_ = 0;  // of the video on screen
    bool videoWasShowing_ = false;
};

} // namespace tg
