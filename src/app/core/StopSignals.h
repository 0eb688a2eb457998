#pragma once
// SIGINT and SIGTERM for a run with no window: the first one asks the engine to quit after
// its frame, so the run ends the way a quitting player's does (settings saved) instead of
// dying on the spot; a second one ends the program at once. (With a window, SDL turns
// both into its own quit event.)

namespace tg {

class Engine;

class StopSignals {
public:
    /// Catches SIGINT and SIGTERM for `engine` until destroyed.
    explicit StopSignals(Engine& engine);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the run to stop, or 0.
    static int received();
    /// The signal's name ("SIGTERM").
    static const char* name(int signal);
};

} // namespace tg
