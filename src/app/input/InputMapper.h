#pragma once
// Turns SDL events into the game's per-frame input record, with desktop shooter habits:
// the mouse turns the view, the left button fires, the wheel or right button steps the
// zoom, WASD or the arrows walk. While the mouse is not captured for play, clicks and drags
// are touches on the interface instead, as fingers are on a phone.

#include "platform/Input.h"

#include <SDL.h>

#include <string>

namespace tg {

class InputMapper {
public:
    /// View turn per pixel of mouse movement, degrees.
    float lookDegreesPerPixel = 0.12f;

    /// The window's size in pixels and the interface's reference resolution, to place touches.
    void setScreen(int widthPixels, int heightPixels, Vec2 reference = Vec2(1280, 720));
    /// While captured (in play) the mouse looks, fires and zooms; otherwise it touches.
    void setMouseCaptured(bool captured) { captured_ = captured; }
    bool mouseCaptured() const { return captured_; }

    /// Applies one event to `input`.
    void apply(const SDL_Event& event, Input& input);
    /// Sets the walk axes from the keys held; call once the frame's events are applied.
    void finishFrame(Input& input) const;

    /// The game's name of a key: lower-case letters and digits, "f1".."f12", "escape",
    /// "space", "return", "tab", "backspace", "up", "down", "left", "right", "shift",
    /// "ctrl", "alt"; "" for keys the game has no use for.
    static std::string keyName(SDL_Keycode key);
    /// A window position in pixels (origin top left) in reference units (origin bottom left).
    Vec2 toReference(float xPixels, float yPixels) const;

private:
    void applyKey(const SDL_KeyboardEvent& key, Input& input) const;
    void applyMouseButton(const SDL_MouseButtonEvent& button, Input& input);
    void applyFinger(const SDL_TouchFingerEvent& finger, Input& input) const;

    Vec2 screen_{1280, 720};
    Vec2 reference_{1280, 720};
    bool captured_ = false;
    bool leftHeld_ = false;  // an uncaptured left button is a finger on the glass
};

} // namespace tg
