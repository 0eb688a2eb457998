#pragma once
// What the game's audio sources asked for this run. The program's sound device drains
// `pending` every frame; headless, nothing drains it and `history` is what tests read.

#include "platform/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class AudioSource;

struct AudioEvent {
    enum class Kind { Play, OneShot, Stop } kind = Kind::Play;
    Ref<AudioSource> source;
    std::string clip;
    std::string objectPath;
    float volume = 1.f;
    std::uint64_t frame = 0;
};

struct AudioBus {
    std::vector<AudioEvent> pending;
    std::vector<AudioEvent> history;
    bool deviceAttached = false;  // set by the program when a sound device drains `pending`
    void push(AudioEvent e);
    /// How many plays (including one-shots) of `clip` were asked for.
    int playCount(const std::string& clip) const;
};

} // namespace tg
