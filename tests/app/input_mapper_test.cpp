/*
 * Hand-built SDL events go through InputMapper::apply into an Input, and the tests check the keys,
 * look, zoom, fire and touches that come out, with no window or device needed. Effects gather in
 * one Input across several apply calls until endFrame starts the next frame. Walking is read only
 * after finishFrame, once the frame's key events are in. Mouse capture decides whether the mouse
 * aims and fires or touches the interface.
 */
#include "app/input/InputMapper.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union whose members all begin with the type, so this writes the same storage
    // as the line above.
    e.key.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x and y are the pointer's place in the window, dx and dy its movement since the last event; a
// captured mouse is tested on the movement, a free one on the place.
SDL_Event motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// `which` is the button number here, not SDL's field of that name, which holds the id of the
// mouse.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// SDL gives finger positions as fractions of the window from its top left, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputMapper, KeyNames) {
    const struct {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_a, "a"},           {SDLK_i, "i"},        {SDLK_z, "z"},         {SDLK_0, "0"},
                 {SDLK_9, "9"},           {SDLK_F1, "f1"},      {SDLK_F11, "f11"},     {SDLK_ESCAPE, "escape"},
                 {SDLK_AC_BACK, "escape"}, {SDLK_SPACE, "space"}, {SDLK_RETURN, "return"}, {SDLK_UP, "up"},
                 {SDLK_LSHIFT, "shift"},  {SDLK_RCTRL, "ctrl"},  {SDLK_CAPSLOCK, ""}};
    for (const auto& k : cases) EXPECT_EQ(InputMapper::keyName(k.key), k.name);
}

TEST(InputMapper, KeysArePressedOnceAndHeldUntilReleased) {
    InputMapper m;
    Input in;
    m.apply(key(SDL_KEYDOWN, SDLK_i), in);
    EXPECT_TRUE(in.keyPressed("i"));
    EXPECT_TRUE(in.keyHeld("i"));
    // Ends the frame of the first press, so the repeat below must keep the key held without
    // pressing it again.
    in.endFrame();
    m.apply(key(SDL_KEYDOWN, SDLK_i, true), in);  // the keyboard's auto-repeat
    EXPECT_FALSE(in.keyPressed("i"));
    EXPECT_TRUE(in.keyHeld("i"));
    m.apply(key(SDL_KEYUP, SDLK_i), in);
    EXPECT_FALSE(in.keyHeld("i"));
    // This key's name is empty, and an empty name must not be entered as a press.
    m.apply(key(SDL_KEYDOWN, SDLK_CAPSLOCK), in);
    EXPECT_TRUE(in.pressed.empty());
}

TEST(InputMapper, HeldKeysWalk) {
    const struct {
        std::vector<SDL_Keycode> keys;
        Vec2 move;
    } cases[] = {{{SDLK_w}, {0, 1}},         {{SDLK_s}, {0, -1}},           {{SDLK_a}, {-1, 0}},
                 {{SDLK_d}, {1, 0}},         {{SDLK_w, SDLK_d}, {1, 1}},    {{SDLK_w, SDLK_s}, {0, 0}},
                 {{SDLK_UP, SDLK_LEFT}, {-1, 1}}, {{}, {0, 0}}};
    for (const auto& k : cases) {
        // A fresh mapper for each case keeps one case's held keys out of the next.
        InputMapper m;
        Input in;
        for (SDL_Keycode c : k.keys) m.apply(key(SDL_KEYDOWN, c), in);
        m.finishFrame(in);
        EXPECT_EQ(in.move, k.move);
    }
    InputMapper m;
    Input in;
    m.apply(key(SDL_KEYDOWN, SDLK_w), in);
    m.apply(key(SDL_KEYUP, SDLK_w), in);
    m.finishFrame(in);
    EXPECT_EQ(in.move, Vec2(0, 0));
}

TEST(InputMapper, CapturedMouseLooksFiresAndZooms) {
    InputMapper m;
    m.setMouseCaptured(true);
    m.lookDegreesPerPixel = 0.5f;
    Input in;
    m.apply(motion(0, 0, 10, -4), in);
    // The movements add up: (10 + 2) * 0.5 = 6 degrees across, and -4 * 0.5 = -2 turns into +2
    // because SDL's y grows downwards.
    m.apply(motion(0, 0, 2, 0), in);
    EXPECT_FLOAT_EQ(in.look.x, 6.f);   // right turns right
    EXPECT_FLOAT_EQ(in.look.y, 2.f);   // up looks up
    m.apply(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5), in);
    EXPECT_TRUE(in.fire);
    EXPECT_TRUE(in.touches.empty());
    m.apply(wheel(1), in);
    EXPECT_EQ(in.zoomStep, 1);
    m.apply(wheel(-2), in);
    EXPECT_EQ(in.zoomStep, -1);
    in.endFrame();
    m.apply(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), in);
    EXPECT_EQ(in.zoomStep, 1);
    EXPECT_FALSE(in.fire);
}

TEST(InputMapper, FreeMouseTouchesTheInterface) {
    InputMapper m;
    m.setScreen(640, 360, Vec2(1280, 720));
    Input in;
    m.apply(motion(10, 10, 30, 30), in);
    EXPECT_EQ(in.look, Vec2(0, 0));
    EXPECT_TRUE(in.touches.empty());  // moving without a press touches nothing
    // The window is scaled by two and y is flipped: 160 * 2 = 320 and (360 - 90) * 2 = 540.
    m.apply(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 90), in);
    m.apply(motion(320, 180, 160, 90), in);
    m.apply(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 180), in);
    EXPECT_FALSE(in.fire);
    ASSERT_EQ(in.touches.size(), 3u);
    EXPECT_EQ(in.touches[0].phase, Touch::Phase::Began);
    EXPECT_EQ(in.touches[0].position, Vec2(320, 540));  // reference units, origin bottom left
    EXPECT_EQ(in.touches[1].phase, Touch::Phase::Moved);
    EXPECT_EQ(in.touches[1].position, Vec2(640, 360));
    EXPECT_EQ(in.touches[2].phase, Touch::Phase::Ended);
    m.apply(wheel(1), in);
    EXPECT_EQ(in.zoomStep, 0);
}

TEST(InputMapper, FingersAreTouchesOfTheirOwn) {
    InputMapper m;
    m.setScreen(100, 100, Vec2(800, 480));
    Input in;
    // The fractions scale straight to reference units: 0.25 * 800 = 200 and (1 - 0.25) * 480 =
    // 360.
    m.apply(finger(SDL_FINGERDOWN, 3, 0.25f, 0.25f), in);
    m.apply(finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), in);
    m.apply(finger(SDL_FINGERUP, 7, 1.f, 1.f), in);
    ASSERT_EQ(in.touches.size(), 3u);
    EXPECT_EQ(in.touches[0].position, Vec2(200, 360));
    EXPECT_EQ(in.touches[0].phase, Touch::Phase::Began);
    EXPECT_EQ(in.touches[1].phase, Touch::Phase::Moved);
    EXPECT_EQ(in.touches[2].position, Vec2(800, 0));
    EXPECT_EQ(in.touches[2].phase, Touch::Phase::Ended);
    EXPECT_EQ(in.touches[0].id, in.touches[1].id);
    EXPECT_NE(in.touches[0].id, in.touches[2].id);
    // A finger also makes SDL send a pretend mouse click; it must not count twice.
    SDL_Event pretend = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50);
    pretend.button.which = SDL_TOUCH_MOUSEID;
    m.apply(pretend, in);
    EXPECT_EQ(in.touches.size(), 3u);
}

TEST(InputMapper, LosingFocusLetsGoOfHeldKeys) {
    InputMapper m;
    Input in;
    m.apply(key(SDL_KEYDOWN, SDLK_w), in);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up for W follows, so without the focus event finishFrame would still walk forward.
    m.apply(focus, in);
    m.finishFrame(in);
    EXPECT_TRUE(in.held.empty());
    EXPECT_EQ(in.move, Vec2(0, 0));
}

} // namespace
} // namespace tg
