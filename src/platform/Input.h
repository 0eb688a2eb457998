#pragma once
// One frame's input as plain values. The window fills it from real devices; the script
// runner, the bot and the random player fill it by hand; a record file holds one per frame.
// Nothing in it points into the running scene, so a frame's input can be written down and
// played back into another run. The game reads only this.

#include "platform/Math.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tg {

struct Touch {
    int id = 0;
    Vec2 position{0, 0};  // in reference-resolution units, origin bottom left
    enum class Phase { Began, Moved, Ended } phase = Phase::Began;
    bool operator==(const Touch&) const = default;
};

/// Something the player did that names an object of the scene by its path ("/Canvas/Pause").
/// The engine's input phase finds the object when the frame runs; if it is gone by then, or
/// cannot take the action any more, nothing happens.
struct InputAction {
    enum class Kind : std::uint8_t {
        Press,    // the button at `path` is pressed
        Slide,    // the slider at `path` is moved to `value`
        Aim,      // the player turns the view to look at the object at `path`
        Zoom,     // the player's scope goes to step `value`
        CloseAd,  // the close button of the advertisement on screen is pressed
    };
    Kind kind = Kind::Press;
    std::string path;
    float value = 0.f;
    bool operator==(const InputAction&) const = default;
};

/// What a key stands for. The engine applies these in its input phase, so a key does the same
/// whoever pressed it: a player at the window, a script or a recording played back.
struct Shortcut {
    enum class Kind : std::uint8_t {
        Back,       // the back key: pause, leave a menu, close an advertisement
        Fire,       // pulls the trigger
        ZoomIn,     // one scope step in
        ZoomOut,    // one scope step out
        Operation,  // what the scene's button bound to `operation` does (see Engine)
    };
    Kind kind = Kind::Back;
    std::string operation;
};

struct Input {
    std::set<std::string> pressed;  // keys that went down this frame: "escape", "a", "1", "f11"
    std::set<std::string> held;     // keys that are down (the window's, to walk by)
    Vec2 look{0, 0};                // view turn this frame, degrees (x yaw, y pitch)
    Vec2 move{0, 0};                // walk axes, -1..1 (x right, y forward)
    bool fire = false;              // fire pressed this frame
    int zoomStep = 0;               // +1 / -1: step the zoom this frame
    bool back = false;              // the back key, once the shortcuts are applied
    std::vector<Touch> touches;     // fingers and the uncaptured mouse, as they were
    // What the touches (or a script, or a player of the program's own) did on the interface
    // and to the hunt, in the order it happened. Run at the input step of the frame, before any
    // physics or frame hooks.
    std::vector<InputAction> actions;

    bool keyPressed(const std::string& key) const { return pressed.count(key) != 0; }
    bool keyHeld(const std::string& key) const { return held.count(key) != 0; }
    bool backPressed() const { return back; }

    void press(const std::string& path) { actions.push_back({InputAction::Kind::Press, path, 0.f}); }
    void slide(const std::string& path, float value) { actions.push_back({InputAction::Kind::Slide, path, value}); }
    void aim(const std::string& path) { actions.push_back({InputAction::Kind::Aim, path, 0.f}); }
    void zoomTo(int step) { actions.push_back({InputAction::Kind::Zoom, {}, static_cast<float>(step)}); }

    /// Nothing happened this frame (held keys aside).
    bool empty() const {
        return pressed.empty() && look == Vec2(0, 0) && move == Vec2(0, 0) && !fire && zoomStep == 0 && !back &&
               touches.empty() && actions.empty();
    }
    /// Clears what happens once a frame; held keys stay.
    void endFrame() {
        pressed.clear();
        look = {0, 0};
        fire = false;
        zoomStep = 0;
        back = false;
        actions.clear();
        touches.clear();
    }
    /// Takes this frame's events of `next` (a frame's record) in; held keys are `next`'s.
    void take(const Input& next) {
        pressed = next.pressed;
        held = next.held;
        look = next.look;
        move = next.move;
        fire = next.fire;
        zoomStep = next.zoomStep;
        back = next.back;
        touches = next.touches;
        actions = next.actions;
    }
};

/// The key names and what they stand for.
using Shortcuts = std::map<std::string, Shortcut>;

} // namespace tg
