/*
 * Brings controllers into the frame's Input by two routes. handle turns button events into key
 * names and zoom steps as they arrive, while finishFrame reads the sticks and triggers of all open
 * pads together. Both work on pads_, which the constructor and the device events keep up to date.
 */
#include "app/input/Gamepad.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {
constexpr float kTriggerDown = 0.5f;
}

Gamepad::Gamepad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("No game controller support: ") + SDL_GetError());
        return;
    }
    started_ = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

Gamepad::~Gamepad() {
    // The pads are closed before the subsystem that owns them is shut down.
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // A pad present at start can arrive both from the constructor and as an added event. Listing
    // it twice would count its sticks twice.
    if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) return;
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    Log::info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

float Gamepad::axis(int raw, float deadZone) {
    // The clamp is for -32768, which falls just below -1. With a dead zone of 0.2, half travel
    // gives (0.5 - 0.2) / 0.8 = 0.375, so output rises from 0 without a jump.
    const float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
    const float a = std::abs(v);
    if (a <= deadZone) return 0.f;
    return std::copysign((a - deadZone) / (1.f - deadZone), v);
}

void Gamepad::handle(const SDL_Event& e, Input& in) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // On removal `which` is an instance id, not the device index it is on arrival, so pads are
        // matched by id.
        std::erase_if(pads_, [&](SDL_GameController* p) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != e.cdevice.which) return false;
            SDL_GameControllerClose(p);
            return true;
        });
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START: in.pressed.insert("escape"); break;
        case SDL_CONTROLLER_BUTTON_Y: in.pressed.insert("i"); break;
        case SDL_CONTROLLER_BUTTON_A: in.pressed.insert("return"); break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: in.zoomStep = 1; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: in.zoomStep = -1; break;
        default: break;
        }
        break;
    default: break;
    }
}

void Gamepad::finishFrame(Input& in, float seconds) {
    if (pads_.empty()) return;
    Vec2 move(0), look(0);
    float fire = 0, zoom = 0;
    for (SDL_GameController* p : pads_) {
        move.x += axis(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX), deadZone);
        move.y -= axis(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY), deadZone);  // stick up walks forward
        look.x += axis(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTX), deadZone);
        look.y -= axis(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTY), deadZone);
        fire = std::max(fire, float(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.f);
        zoom = std::max(zoom, float(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.f);
    }
    in.move = glm::clamp(in.move + move, Vec2(-1.f), Vec2(1.f));
    // Finer aim near the middle of the stick's travel, full speed at its edge.
    const Vec2 curved(look.x * std::abs(look.x), look.y * std::abs(look.y));
    in.look += curved * lookDegreesPerSecond * seconds;
    const bool fireDown = fire > kTriggerDown, zoomDown = zoom > kTriggerDown;
    // Acts only on the frame a trigger passes the threshold, so holding it fires once.
    if (fireDown && !fireHeld_) in.fire = true;
    if (zoomDown && !zoomHeld_) in.zoomStep = 1;
    fireHeld_ = fireDown;
    zoomHeld_ = zoomDown;
}

} // namespace tg
