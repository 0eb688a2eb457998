#include "app/window/GameApp.h"

#include "app/audio/SoundOutput.h"
#include "app/core/FrameStep.h"
#include "app/core/Headless.h"
#include "app/core/MissionPlayer.h"
#include "app/core/MissionRun.h"
#include "app/core/Record.h"
#include "app/core/Replay.h"
#include "app/core/ScriptRunner.h"
#include "app/input/Gamepad.h"
#include "app/input/PointerInput.h"
#include "app/render/Renderer.h"
#include "app/render/Screenshot.h"
#include "app/window/FrameReport.h"
#include "app/window/HouseAds.h"
#include "app/window/Window.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace tg {

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Taken as the program starts, before main: how long a player waits for the first picture.
const Clock::time_point launched = Clock::now();

/// The longest frame the game is told about: after a stall (a slow load, a dragged window)
/// the world steps on by at most this, instead of leaping.
constexpr float kLongestFrame = 0.1f;
/// The field of view the mouse's turn rate is set for; narrower views turn slower.
constexpr float kLookFieldOfView = 60.f;

class App {
public:
    explicit App(const Options& o) : options_(o) {}

    int run() {
        std::optional<Playback> playback;
        if (!options_.replay.empty()) {
            std::string error;
            if (!loadReplay(options_.replay, playback, error)) {
                std::cerr << "tallgrass: " << error << std::endl;
                return 2;
            }
        }
        WindowOptions w;
        w.width = options_.width;
        w.height = options_.height;
        w.fullscreen = options_.fullscreen;
        w.vsync = true;
        w.gles = options_.gles;
        if (!window_.open(w)) {
            std::cerr << "tallgrass: " << window_.error() << std::endl;
            return 2;
        }
        windowOpen_ = Clock::now();
        if (!renderer_.init(renderOptions())) {
            std::cerr << "tallgrass: the renderer could not be set up on " << window_.glRenderer() << std::endl;
            return 1;
        }
        rendererReady_ = Clock::now();
        engine_ = std::make_unique<Engine>(playback ? playback->engineConfig(resolveScenesDir(options_))
                                                    : makeEngineConfig(options_));
        step_ = std::make_unique<FrameStep>(*engine_);
        sound_ = std::make_unique<SoundOutput>(std::getenv("TALLGRASS_SILENT") == nullptr);
        sound_->attach(*engine_);
        window_.setEventListener([this](const SDL_Event& e) { gamepad_.handle(e, devices_); });
        if (!options_.record.empty()) {
            std::string error;
            if (!recorder_.open(options_.record, *engine_, options_.seed, 1.f / 60.f, recordStartOf(options_), error)) {
                std::cerr << "tallgrass: " << error << std::endl;
                return 2;
            }
            recorder_.attach(*step_);
        }

        int status = 0;
        if (!options_.script.empty()) {
            status = runScript();
        } else if (playback) {
            if (!playback->start(*engine_)) return 2;
            scripted_ = true;  // the record is the player: the mouse stays free
            status = runLoop(&*playback);
        } else {
            if (options_.mission) {
                if (!startMission(*engine_, options_.mission, options_.weapon)) return 2;
                player_ = makeMissionPlayer(options_);
            } else if (!engine_->loadSceneNow("splash")) {
                return 2;
            }
            status = runLoop(nullptr);
        }
        recorder_.finish(*engine_);
        engine_->settings().flush();
        if (!options_.frameReport.empty()) writeReport();
        sound_->stopAll();
        return status;
    }

private:
    RenderOptions renderOptions() const {
        RenderOptions r;
        if (!options_.quality.empty()) r.quality = parseQuality(options_.quality);
        std::string error;
        if (!options_.renderScale.empty())
            if (auto scale = RenderScale::parse(options_.renderScale, error)) r.scale = *scale;
        if (auto parts = PictureParts::parse(options_.leaveOut, error)) r.leftOut = *parts;
        // The splash shows only the interface: the world's programs build while it shows.
        r.worldAtStart = !startsAtSplash();
        return r;
    }

    bool startsAtSplash() const {
        return options_.script.empty() && options_.replay.empty() && !options_.mission;
    }

    /// Real time, frame after frame: the devices' input, or a record's when one is played back.
    int runLoop(Playback* playback) {
        int status = 0;
        bool shotTaken = false;
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        bool first = true;
        while (!engine_->quitRequested()) {
            const Clock::time_point t0 = Clock::now();
            const float dt = first ? 1.f / 60.f : std::min(float(secondsBetween(last, t0)), kLongestFrame);
            first = false;
            last = t0;
            if (!window_.pumpEvents(devices_)) break;
            const double elapsed = secondsBetween(start, t0);
            const bool shotDue = options_.screenshotAfter >= 0 && elapsed >= options_.screenshotAfter;
            Input replayed;
            const Input* in = &devices_;
            float frameTime = dt;
            if (playback) {
                if (playback->finished()) break;
                devices_ = Input{};  // heard only for the window closing
                playback->next(replayed, frameTime);
                in = &replayed;
            } else {
                gamepad_.finishFrame(devices_, dt);
                routeInput(devices_);
                if (player_) player_->beforeFrame(*engine_, devices_);
            }
            frame(*in, frameTime, t0, [&] {
                if (shotDue) {
                    shotTaken = true;
                    std::string error;
                    if (!saveScreenshot(options_.screenshotFile, error)) {
                        std::cerr << "tallgrass: screenshot failed: " << error << std::endl;
                        status = 1;
                    }
                    engine_->quit();
                }
            });
            if (playback) {
                std::string error;
                if (!playback->afterFrame(*engine_, std::cout, error)) {
                    std::cout << "replay: " << options_.replay << ": " << error << std::endl;
                    return 1;
                }
            }
            devices_.endFrame();
            if (options_.seconds >= 0 && elapsed >= options_.seconds) engine_->quit();
        }
        if (playback && shotTaken) {
            std::cout << "replay: stopped for the screenshot after " << playback->framesPlayed()
                      << " frames, each as recorded so far" << std::endl;
        } else if (playback) {
            status = std::max(status, playback->finish(*engine_, std::cout, options_.replay));
        }
        return status;
    }

    int runScript() {
        scripted_ = true;
        const float dt = 1.f / options_.fps;
        ScriptRunner::Hooks hooks;
        hooks.stepFrame = [this, dt](const Input& in) {
            // The script is the player: the devices are heard only for the window closing,
            // so a script shows in the window exactly what it does headless.
            if (!window_.pumpEvents(devices_)) engine_->quit();
            devices_ = Input{};
            frame(in, dt, Clock::now(), [] {});
        };
        hooks.screenshot = [this](const std::string& file, std::string& error) { return saveScreenshot(file, error); };
        ScriptRunner runner(*engine_, options_.fps, hooks, std::cout);
        return runner.runFile(options_.script);
    }

    /// One frame of `in`: the program's frame step, then sound and picture; `beforeSwap` runs
    /// with the picture drawn and not yet shown.
    template <class F>
    void frame(const Input& in, float dt, Clock::time_point t0, F&& beforeSwap) {
        const Clock::time_point t1 = Clock::now();
        // One world pass a frame while the splash shows, none before the first picture.
        if (report_.size() > 0) renderer_.warmUp();
        step_->run(in, dt);
        sound_->update(*engine_);
        const Clock::time_point t2 = Clock::now();
        draw();
        beforeSwap();
        window_.swap();
        const Clock::time_point t3 = Clock::now();
        if (report_.size() == 0) logFirstFrame(t0, t3);
        updateMouse();
        report_.add({secondsBetween(t0, t3), secondsBetween(t1, t2), secondsBetween(t2, t3)});
        renderer_.frameTook(secondsBetween(t0, t3));
    }

    /// How long the player waited for the first picture, and what the wait went on: the window
    /// and its GL context, the renderer's set-up, the engine and the first scene, the frame.
    void logFirstFrame(Clock::time_point frameStart, Clock::time_point shown) const {
        char line[160];
        std::snprintf(line, sizeof line,
                      "first frame shown %.3f s after launch (window %.3f s, renderer %.3f s, first scene %.3f s, "
                      "first frame %.3f s)",
                      secondsBetween(launched, shown), secondsBetween(launched, windowOpen_),
                      secondsBetween(windowOpen_, rendererReady_), secondsBetween(rendererReady_, frameStart),
                      secondsBetween(frameStart, shown));
        Log::info(line);
    }

    /// The devices' touches become what they did on screen: presses and slider moves of the
    /// interface, or the close button of an advertisement in front of it.
    void routeInput(Input& in) {
        Engine& e = *engine_;
        const int w = window_.drawableWidth(), h = window_.drawableHeight();
        if (HouseAds::open(e)) {
            // The ad is in front of everything; the engine's input step gives it the rest.
            HouseAds::pointerToAd(in, w, h);
            pointer_.reset();
            return;
        }
        layout_.build(e, w, h);
        pointer_.apply(in, layout_);
        // Through a scope the same hand movement turns the view less, so aiming stays steady.
        const float fov = renderer_.lastView().fieldOfView;
        if (renderer_.lastView().hasCamera && fov > 0.f) in.look *= std::min(1.f, fov / kLookFieldOfView);
    }

    void draw() {
        renderer_.draw(*engine_, window_.drawableWidth(), window_.drawableHeight(), HouseAds::screen(*engine_));
    }

    void updateMouse() {
        const bool want = !scripted_ && window_.hasFocus() && !HouseAds::open(*engine_) &&
                          huntHasTheMouse(*engine_, renderer_.lastLayout());
        if (want != window_.mouseCaptured()) {
            window_.setMouseCaptured(want);
            pointer_.reset();
        }
    }

    bool saveScreenshot(const std::string& file, std::string& error) {
        // The picture shown last is gone once swapped; draw the same state again and read it
        // before it is shown.
        draw();
        const int w = window_.drawableWidth(), h = window_.drawableHeight();
        if (!Screenshot::save(file, w, h)) {
            error = "cannot write " + file;
            return false;
        }
        return true;
    }

    void writeReport() {
        std::string title = options_.mission ? "mission " + std::to_string(options_.mission) : std::string("menus");
        if (!options_.script.empty()) title = "script " + options_.script;
        title += ", " + std::to_string(window_.drawableWidth()) + "x" + std::to_string(window_.drawableHeight()) + ", " +
                 window_.glRenderer();
        if (report_.write(options_.frameReport, title)) Log::info("frame report written to " + options_.frameReport);
    }

    const Options& options_;
    Window window_;
    Renderer renderer_;
    Gamepad gamepad_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FrameStep> step_;
    std::unique_ptr<SoundOutput> sound_;
    std::unique_ptr<MissionPlayer> player_;
    Input devices_;  // what the mouse, keys, fingers and controllers did this frame
    Recorder recorder_;
    PointerInput pointer_;
    UiLayout layout_;
    FrameReport report_;
    Clock::time_point windowOpen_, rendererReady_;  // for the first frame's log line
    bool scripted_ = false;
};

} // namespace

int runWindowed(const Options& options) {
    App app(options);
    return app.run();
}

} // namespace tg
