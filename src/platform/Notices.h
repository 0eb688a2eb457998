#pragma once
// Messages for the player from the platform itself, not from the game's scenes: progress
// that cannot be saved, another game holding the data folder. The program draws the ones
// being shown on top of everything; each stays up for a few seconds of real time, so a
// paused game (time scale 0) shows them too.

#include <cstddef>
#include <string>
#include <vector>

namespace tg {

class Notices {
public:
    static constexpr float kShownSeconds = 8.f;
    /// More at once would cover the picture; older ones make room for newer.
    static constexpr std::size_t kMaxShown = 3;

    struct Notice {
        std::string text;
        float secondsLeft = kShownSeconds;
    };

    void post(std::string text);
    /// Counts real time down; notices whose time is up leave.
    void advance(float unscaledSeconds);
    /// The notices on screen now, oldest first.
    const std::vector<Notice>& shown() const { return shown_; }
    /// Every notice ever posted, in order (for scripts and tests).
    const std::vector<std::string>& history() const { return history_; }

private:
    std::vector<Notice> shown_;
    std::vector<std::string> history_;
};

} // namespace tg
