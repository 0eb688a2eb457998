/*
 * Opens an SDL window with a GL context, checks that the context is the kind and version asked
 * for, and feeds window events to the input mapper. Opening goes in stages, and a failure at any
 * of them records its reason and undoes the earlier ones through close(). After that, each frame
 * pumps events, draws and swaps.
 */
#include "app/window/Window.h"

#include "app/render/Gl.h"
#include "platform/Log.h"

#include <SDL.h>

namespace tg {

namespace {

const char* glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "unknown";
}

// SDL reads these attributes when the window and context are created, so this must run before
// SDL_CreateWindow. The reset drops whatever an earlier attempt left behind.
void requestContext(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

// The caller has already built the message, SDL's error text included, before close() makes
// further SDL calls. close() leaves failure_ and error_ alone, so both can still be read
// afterwards.
bool Window::fail(Failure failure, std::string message) {
    failure_ = failure;
    error_ = std::move(message);
    close();
    return false;
}

bool Window::open(const WindowOptions& options) {
    close();
    failure_ = Failure::None;
    error_.clear();
    quit_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(Failure::NoDisplay, std::string("No display found (") + SDL_GetError() +
                                            "); run with --headless to play without a window");
    // Set only after SDL_InitSubSystem succeeds, so close() gives back exactly the one start made
    // here.
    videoStarted_ = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // These drivers start without a display, so success above does not yet prove that there is a
    // screen.
    if (!options.offscreenAllowed && (driver == "offscreen" || driver == "dummy"))
        return fail(Failure::NoDisplay,
                    "No display found (only SDL's " + driver + " driver); run with --headless to play without a window");
    requestContext(options.gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_)
        return fail(Failure::NoDisplay, std::string("No window could be made on this display (") + SDL_GetError() +
                                            "); run with --headless to play without a window");
    const std::string needed = options.gles ? "OpenGL ES 3.0 is needed; " : "OpenGL 3.3 core is needed; ";
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(Failure::NoOpenGL, needed + describeBestContext(options.gles));
    renderer_ = glString(GL_RENDERER);
    version_ = glString(GL_VERSION);
    // ES drivers begin their version string with "OpenGL ES"; desktop ones begin with the number.
    gles_ = version_.rfind("OpenGL ES", 0) == 0;
    int major = 0, minor = 0;
    const int least = options.gles ? 30 : 33;
    // A driver may hand out another version than requested, so the string decides. Versions
    // compare as two digits: desktop 3.2 gives 32 and fails against 33, while ES 3.2 passes
    // against 30.
    if (!Gl::parseVersion(version_.c_str(), major, minor) || major * 10 + minor < least || gles_ != options.gles)
        return fail(Failure::NoOpenGL, needed + "this machine offers " + (gles_ ? "" : "OpenGL ") + version_ + " (" +
                                           renderer_ + ")");
    Gl::setEs(gles_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    if (options.fullscreen) setFullscreen(true);
    updateMapperScreen();
    // One line naming the context: "OpenGL ES 3.2 Mesa ..." or "OpenGL 4.5 (Core Profile) ...".
    Log::info("Window open: " + (gles_ ? version_ : "OpenGL " + version_) + " on " + renderer_);
    return true;
}

// Runs after the wanted context failed, while window_ still exists, and tries again with no
// version named.
std::string Window::describeBestContext(bool gles) {
    // Copied first, because the SDL calls below can replace the error text.
    const std::string reason = SDL_GetError();
    SDL_GL_ResetAttributes();
    // Asked for ES, the next best is whatever ES the driver has; asked for desktop, any desktop.
    if (gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GLContext any = SDL_GL_CreateContext(window_);
    if (!any) return "this machine offers no OpenGL context at all (" + reason + ")";
    const std::string version = glString(GL_VERSION);
    std::string found = "this machine offers " + std::string(version.rfind("OpenGL", 0) == 0 ? "" : "OpenGL ") +
                        version + " (" + glString(GL_RENDERER) + ")";
    // This context was never stored in context_, so close() would not free it.
    SDL_GL_DeleteContext(any);
    return found;
}

// Releases in reverse order of creation: context, window, video subsystem. Each step checks its
// own handle, so calling this twice, or after a half-finished open(), does no harm. quit_ stays as
// it is until the next open().
void Window::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    fullscreen_ = false;
    gles_ = false;
}

// Empties the whole queue even after a close request, so the last frame's input is complete. The
// mapper finishes the frame once, after the last event.
bool Window::pumpEvents(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        // Key repeats are skipped, or holding F11 would flip the mode back and forth.
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F11) toggleFullscreen();
        if (listener_) listener_(event);
        mapper_.apply(event, input);
    }
    updateMapperScreen();
    mapper_.finishFrame(input);
    return !quit_;
}

bool Window::hasFocus() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// fullscreen_ changes only when SDL agrees, so after a refusal the next toggle asks for the same
// mode again.
void Window::setFullscreen(bool on) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::setMouseCaptured(bool captured) {
    mapper_.setMouseCaptured(captured);
    if (window_) SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void Window::updateMapperScreen() {
    // Pointer events come in window units, which differ from pixels on high-density screens.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    mapper_.setScreen(w, h);
}

// Asked of SDL on each call, so a resize shows at once; 0 without a window.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

} // namespace tg
