#pragma once
// The program's frame, the one every way of running the game goes through: a headless script,
// a mission started from the command line with a player, the soak, the benchmarks, a record
// played back and the window. What a test, the bot or the soak proves headless is what a
// player at the window gets, because the window adds only drawing, sound and real time.
//
//   input    the frame's input record (plain values) becomes the engine's input (a
//            recording writes it down first)
//   engine   Engine::runFrame: its input step applies the keys' shortcuts (back, infrared,
//            fire, zoom), lets an open advertisement take what is its, and runs the input
//            actions (presses, slider moves, aims, scope steps); then the rest of the frame
//   ads      the house ads' clock moves on by the frame's time (AdPacing)

#include "platform/Input.h"

#include <functional>

namespace tg {

class Engine;

class FrameStep {
public:
    /// Gives the engine the game's key shortcuts and attaches the house ads' pacing.
    explicit FrameStep(Engine& engine);
    ~FrameStep();
    FrameStep(const FrameStep&) = delete;
    FrameStep& operator=(const FrameStep&) = delete;

    /// One frame of `dt` seconds with `input`.
    void run(const Input& input, float dt);
    Engine& engine() const { return engine_; }
    /// Frames run so far.
    long frames() const { return frames_; }

    /// See every frame: its input and time just before it runs, the engine just after (a
    /// recording listens here).
    std::function<void(const Input&, float)> onInput;
    std::function<void(const Engine&)> onDone;

private:
    Engine& engine_;
    long frames_ = 0;
};

/// The keys the game gives a meaning to: Escape is the back key, I the infrared control,
/// Space fires, Z and X step the scope in and out.
void addGameShortcuts(Shortcuts& shortcuts);

} // namespace tg
