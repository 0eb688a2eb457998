#pragma once
// The house advertisements as a player meets them. The ad services only keep state (a banner
// shown, an interstitial open, a video playing); this paces them the way the program shows
// them, the same with a window or without one:
//
//   - a video plays for kVideoSeconds of frame time and then finishes (pays, when rewarded);
//     closed before that it is skipped;
//   - the default video placement is ready at most once every kDefaultVideoEvery seconds of
//     play, so a pause does not always open a video (the game shows one whenever one is ready);
//   - while an ad is open it takes the player's input: the back key or its close button
//     closes it, and no pointer, key or control of the hunt reaches the game. Presses of
//     buttons by name still do: they come from scripts and players of the program's own.
//
// The program's frame step attaches it to the engine; scenes run by the engine alone (unit
// tests) keep the services' own behaviour, where a video ends at once.

#include "platform/Input.h"

namespace tg {

class Engine;

class AdPacing {
public:
    static constexpr double kVideoSeconds = 6.0;
    /// Seconds of play between two videos of the default placement.
    static constexpr double kDefaultVideoEvery = 180.0;

    /// Takes over the video service's endings (finishAtOnce off), starts the default
    /// placement's clock with no video ready, and lets an open ad take the frame's input.
    void attach(Engine& engine);
    /// Once a frame, after the engine's frame, with the frame's seconds.
    void update(Engine& engine, double seconds);

    /// An ad covers the game.
    bool open(const Engine& engine) const;
    /// Closes the ad on screen as its close button does; false when none is open.
    bool close(Engine& engine);
    /// The frame's input while an ad is open (see above); true when it took it.
    bool takeInput(Engine& engine, Input& input);

    /// How long the video on screen has played, and how much play there was since the last
    /// default video.
    double videoSeconds() const { return videoElapsed_; }

private:
    double playClock_ = 0;     // play since the last default video (or the start)
    double videoElapsed_ = 0;  // of the video on screen
    bool videoWasShowing_ = false;
};

} // namespace tg
