#pragma once
// One frame's input as a plain record. The window fills it from real devices, the script
// runner and the bot fill it by hand; the game reads only this.

#include "platform/Math.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tg {

struct Touch {
    int id = 0;
    Vec2 position{0, 0};  // in reference-resolution units, origin bottom left
    enum class Phase { Began, Moved, Ended } phase = Phase::Began;
};

struct Input {
    std::unordered_set<std::string> pressed;  // keys that went down this frame: "escape", "a", "1", "f11"
    std::unordered_set<std::string> held;     // keys that are down
    Vec2 look{0, 0};                          // view turn this frame, degrees (x yaw, y pitch)
    Vec2 move{0, 0};                          // walk axes, -1..1 (x right, y forward)
    bool fire = false;                        // fire pressed this frame
    int zoomStep = 0;                         // +1 / -1: step the zoom this frame
    std::vector<Touch> touches;
    // Interface actions resolved by hit-testing (or by a script): pressed buttons and moved
    // sliders. Run at the input step of the frame, before any physics or frame hooks.
    std::vector<std::function<void()>> uiActions;

    bool keyPressed(const std::string& key) const { return pressed.count(key) != 0; }
    bool keyHeld(const std::string& key) const { return held.count(key) != 0; }
    bool backPressed() const { return keyPressed("escape"); }

    /// Clears what happens once a frame; held keys stay.
    void endFrame() {
        pressed.clear();
        look = {0, 0};
        fire = false;
        zoomStep = 0;
        uiActions.clear();
        touches.clear();
    }
};

} // namespace tg
