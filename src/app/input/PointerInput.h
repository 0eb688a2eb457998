#pragma once
// Pointer and touch input on the interface. A press lands when a touch begins and ends on the
// same button; a touch that begins on a slider drags it until it lifts. Both reach the game
// as input actions of the frame (Input::actions) that name the widget by its path, so the
// frame's record says what the player pressed.
//
// Also the one rule of when the mouse belongs to the hunt: captured (looking and firing)
// only while a player is hunting with game time running and nothing on screen waits for a
// click where the sights are.

#include "app/render/UiLayout.h"
#include "platform/Input.h"
#include "platform/Ref.h"

#include <vector>

namespace tg {

class Engine;
class Button;
class Slider;

class PointerInput {
public:
    /// Turns the touches of a frame's input into its interface actions. Touch positions are in
    /// units of `touchReference` (origin bottom left), as the input mapper gives them.
    void apply(Input& input, const UiLayout& layout, Vec2 touchReference = Vec2(1280, 720));
    /// Forgets touches in progress (a scene switch, the mouse taken for the hunt).
    void reset() { held_.clear(); }
    /// The slider value a touch at `pixel` asks for: along its longer side, from the bottom
    /// or the left.
    static float sliderValueAt(const Slider& slider, const ScreenRect& rect, Vec2 pixel);

private:
    struct Held {
        int touch = 0;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    Held* find(int touch);
    std::vector<Held> held_;
};

/// Whether the mouse should look and fire now: a player controller is in play, game time runs,
/// and no widget that takes the pointer lies at the middle of the screen (a briefing, a pause
/// or end panel, a shop).
bool huntHasTheMouse(const Engine& engine, const UiLayout& layout);

} // namespace tg
