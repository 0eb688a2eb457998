#pragma once
// Plays a record back through the frame step, headless or in the window: the same seed, the
// stored settings the run began with (in memory only: a replay never reads or writes the
// player's own), the same start and every frame's input and time. After each frame where the
// record holds a state hash the replay's must be the same, and at the end too; the first
// frame that differs is named.

#include "app/core/MissionRun.h"
#include "app/core/Record.h"
#include "platform/Engine.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace tg {

struct Options;

class Playback {
public:
    explicit Playback(Record record) : record_(std::move(record)) {}
    const Record& record() const { return record_; }

    /// The engine the run had: the record's seed, settings kept in memory, the scenes folder given.
    EngineConfig engineConfig(const std::string& scenesDir) const;
    /// Puts the record's settings in and starts the run as it started (the mission, or the
    /// scene). False, with a log line, when it cannot be started.
    bool start(Engine& engine);

    /// Every frame of the record has been played.
    bool finished() const { return next_ >= record_.frameCount; }
    long framesPlayed() const { return next_; }
    /// The input and frame time of the next frame.
    void next(Input& input, float& dt);
    /// After each frame: the record's check of it, and a mission's end (its line is printed
    /// on `out` once). False once the state is not the recorded one; `error` says where.
    bool afterFrame(const Engine& engine, std::ostream& out, std::string& error);
    /// The closing line on `out`; the exit status (0 when the whole record was reproduced).
    int finish(const Engine& engine, std::ostream& out, const std::string& file) const;

private:
    Record record_;
    long next_ = 0;
    std::size_t frameAt_ = 0;  // the next of record_.frames to play
    std::optional<MissionWatch> watch_;
    MissionResult result_;
    bool outcomePrinted_ = false;
};

/// Reads the record --replay names; false with the one line to print.
bool loadReplay(const std::string& file, std::optional<Playback>& out, std::string& error);
/// Plays --replay headless; returns the exit status (2 for a record that cannot be played).
int runReplayHeadless(const Options& o);

} // namespace tg
