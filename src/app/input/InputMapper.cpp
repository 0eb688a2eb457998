/*
 * Translates SDL events into the frame's Input record. Keys become names in the pressed and held
 * sets, while the mouse turns the view, fires and zooms when captured, and otherwise makes touches
 * as a finger does. Events go one by one through apply, which passes keys, buttons and fingers to
 * a helper; finishFrame then reads the held names into the walk axes, so it has to follow the
 * frame's last event. Besides its settings, the mapper remembers just whether the uncaptured left
 * button is down.
 */
#include "app/input/InputMapper.h"

#include <algorithm>

namespace tg {

namespace {

// The mouse stands in for finger 0; fingers count from 1.
constexpr int kMouseTouch = 0;

} // namespace

void InputMapper::setScreen(int widthPixels, int heightPixels, Vec2 reference) {
    // At least one pixel each way, because toReference divides by these and a window can report a
    // size of zero.
    screen_ = Vec2(float(std::max(widthPixels, 1)), float(std::max(heightPixels, 1)));
    reference_ = reference;
}

Vec2 InputMapper::toReference(float xPixels, float yPixels) const {
    // The y axis turns over: with a 1280 by 720 window and reference, pixel (320, 180) becomes
    // (320, 540).
    return Vec2(xPixels / screen_.x * reference_.x, (1.f - yPixels / screen_.y) * reference_.y);
}

std::string InputMapper::keyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char('0' + (key - SDLK_0)));
    // SDL numbers F1 to F12 in a row, so SDLK_F5 gives 1 + 4, "f5".
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(1 + (key - SDLK_F1));
    switch (key) {
    case SDLK_ESCAPE: return "escape";
    case SDLK_AC_BACK: return "escape";  // a phone's back key
    case SDLK_SPACE: return "space";
    case SDLK_RETURN: return "return";
    case SDLK_KP_ENTER: return "return";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return "shift";
    case SDLK_LCTRL:
    case SDLK_RCTRL: return "ctrl";
    case SDLK_LALT:
    case SDLK_RALT: return "alt";
    default: return "";
    }
}

void InputMapper::apply(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: applyKey(event.key, input); break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as touches already
        if (captured_) {
            input.look.x += float(event.motion.xrel) * lookDegreesPerPixel;
            input.look.y -= float(event.motion.yrel) * lookDegreesPerPixel;  // mouse up looks up
        } else if (leftHeld_) {
            input.touches.push_back({kMouseTouch, toReference(float(event.motion.x), float(event.motion.y)), Touch::Phase::Moved});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: applyMouseButton(event.button, input); break;
    case SDL_MOUSEWHEEL:
        if (captured_ && event.wheel.y != 0) {
            // The sign alone counts: a wheel.y of 3 is still one step. A flipped wheel reports the
            // opposite sign, which is turned back here.
            const int step = event.wheel.y > 0 ? 1 : -1;
            input.zoomStep = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -step : step;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: applyFinger(event.tfinger, input); break;
    case SDL_WINDOWEVENT:
        // Keys let go while another window had the focus would otherwise stay held.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.held.clear();
            leftHeld_ = false;
        }
        break;
    default: break;
    }
}

void InputMapper::applyKey(const SDL_KeyboardEvent& key, Input& input) const {
    const std::string name = keyName(key.keysym.sym);
    if (name.empty()) return;
    if (key.type == SDL_KEYUP) {
        input.held.erase(name);
        return;
    }
    if (key.repeat) return;  // a held key is pressed once
    // A release takes the name out of held but not out of pressed, so a key tapped within one
    // frame still counts as pressed.
    input.pressed.insert(name);
    input.held.insert(name);
}

void InputMapper::applyMouseButton(const SDL_MouseButtonEvent& button, Input& input) {
    if (button.which == SDL_TOUCH_MOUSEID) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (captured_) {
        // In play a button acts on its press; the release does nothing and no touch is made.
        if (down && button.button == SDL_BUTTON_LEFT) input.fire = true;
        if (down && button.button == SDL_BUTTON_RIGHT) input.zoomStep = 1;
        return;
    }
    if (button.button != SDL_BUTTON_LEFT) return;
    // Passes changes only. A release that arrives after a focus loss has cleared leftHeld_ makes
    // no touch.
    if (down == leftHeld_) return;
    leftHeld_ = down;
    input.touches.push_back({kMouseTouch, toReference(float(button.x), float(button.y)),
                             down ? Touch::Phase::Began : Touch::Phase::Ended});
}

void InputMapper::applyFinger(const SDL_TouchFingerEvent& finger, Input& input) const {
    const Touch::Phase phase = finger.type == SDL_FINGERDOWN ? Touch::Phase::Began
                               : finger.type == SDL_FINGERUP ? Touch::Phase::Ended
                                                             : Touch::Phase::Moved;
    // Finger positions come as 0..1 of the window, origin top left.
    const Vec2 position(finger.x * reference_.x, (1.f - finger.y) * reference_.y);
    // The low 16 bits plus one give ids 1 to 65536, so a finger can't share id 0 with the mouse.
    input.touches.push_back({kMouseTouch + 1 + int(finger.fingerId & 0xffff), position, phase});
}

void InputMapper::finishFrame(Input& input) const {
    auto held = [&](const char* a, const char* b) { return input.keyHeld(a) || input.keyHeld(b); };
    // Opposite keys cancel: "d" with "a" gives 1 - 1 = 0.
    input.move.x = (held("d", "right") ? 1.f : 0.f) - (held("a", "left") ? 1.f : 0.f);
    input.move.y = (held("w", "up") ? 1.f : 0.f) - (held("s", "down") ? 1.f : 0.f);
}

} // namespace tg
