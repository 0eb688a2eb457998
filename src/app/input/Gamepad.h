#pragma once
// Game controllers through SDL's controller mapping: the left stick walks, the right stick
// looks, the right trigger fires and the left trigger steps the zoom; the shoulder buttons
// step the zoom in and out, Y is the infrared key and B or Start the back key.

#include "platform/Input.h"

#include <SDL.h>

#include <vector>

namespace tg {

class Gamepad {
public:
    /// Degrees a second the view turns at full stick.
    float lookDegreesPerSecond = 150.f;
    /// Stick travel, 0..1, that counts as resting.
    float deadZone = 0.2f;

    /// Starts SDL's controller support (quietly does without when it cannot) and opens every
    /// controller already plugged in.
    Gamepad();
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    /// One event: controllers plugged in or out, and buttons.
    void handle(const SDL_Event& event, Input& input);
    /// Adds the sticks and triggers to this frame's input; `seconds` is the frame's length.
    void finishFrame(Input& input, float seconds);

    /// A stick axis (-32768..32767) as -1..1 with the dead zone taken out and the rest rescaled.
    static float axis(int raw, float deadZone);

private:
    void open(int deviceIndex);
    std::vector<SDL_GameController*> pads_;
    bool started_ = false;
    bool fireHeld_ = false, zoomHeld_ = false;
};

} // namespace tg
