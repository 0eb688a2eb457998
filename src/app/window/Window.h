#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (or, asked for, an OpenGL ES 3.0
// one, as a phone has), resizable, vsync, full screen on F11. Where there is no display or no
// such context, opening fails with a message that says what was found, and the program
// decides what to do with it.

#include "app/input/InputMapper.h"
#include "platform/Input.h"

#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace tg {

struct WindowOptions {
    std::string title = "Tallgrass";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // for drawing without showing anything (tests)
    /// Accept SDL's stand-in drivers that draw with no display at all. The game refuses them,
    /// so that a machine without a display is told how to run headless.
    bool offscreenAllowed = false;
    /// An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core.
    bool gles = false;
};

class Window {
public:
    enum class Failure { None, NoDisplay, NoOpenGL };

    Window() = default;
    ~Window() { close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current. False when it cannot be had:
    /// failure() says why and error() holds one line naming what was found.
    bool open(const WindowOptions& options = {});
    void close();
    bool isOpen() const { return window_ != nullptr; }
    Failure failure() const { return failure_; }
    const std::string& error() const { return error_; }

    /// Applies every waiting event to `input` and sets its walk axes. F11 toggles full
    /// screen here. Returns false once the window was asked to close.
    bool pumpEvents(Input& input);
    /// Sees every event pumpEvents takes, before the input mapper does (game controllers).
    void setEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }
    /// The window has the keyboard focus (the mouse may be taken for the hunt only then).
    bool hasFocus() const;
    bool quitRequested() const { return quit_; }
    /// Shows what was drawn.
    void swap();

    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    /// Captured: the pointer is hidden and mouse movement turns the view (in play).
    void setMouseCaptured(bool captured);
    bool mouseCaptured() const { return mapper_.mouseCaptured(); }
    /// The size of the picture in pixels (differs from the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;

    /// What the driver calls itself and the GL version it gave, once open.
    const std::string& glRenderer() const { return renderer_; }
    const std::string& glVersion() const { return version_; }
    /// The context is OpenGL ES.
    bool gles() const { return gles_; }
    SDL_Window* handle() const { return window_; }

private:
    bool fail(Failure failure, std::string message);
    /// What a default context offers, for the message when 3.3 core could not be had.
    std::string describeBestContext(bool gles);
    void updateMapperScreen();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    InputMapper mapper_;
    std::function<void(const SDL_Event&)> listener_;
    Failure failure_ = Failure::None;
    std::string error_, renderer_, version_;
    bool fullscreen_ = false;
    bool gles_ = false;
    bool quit_ = false;
    bool videoStarted_ = false;
};

} // namespace tg
