#pragma once
// What the game's audio sources asked for this run. The program's sound device drains
// `pending` every frame; headless, nothing drains it and `history` is what tests read.

#include "platform/Math.h"
#include "platform/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

class AudioSource;

/// The groups the mix is made of, each with its own level: the world's effects (shots,
/// impacts, steps), animal and human voices, the ambience, the interface and the music.
enum class Bus : int { Effects, Voices, Ambience, Interface, Music };
inline constexpr int kBusCount = 5;
/// "effects", "voices", "ambience", "interface", "music".
std::string_view busName(Bus bus);
/// The bus of that name; nothing for any other word.
std::optional<Bus> busNamed(std::string_view name);

struct AudioEvent {
    enum class Kind { Play, OneShot, Stop } kind = Kind::Play;
    Ref<AudioSource> source;
    std::string clip;
    std::string objectPath;
    float volume = 1.f;
    std::uint64_t frame = 0;
    /// Where the source was when it asked: a one-shot outlives its object at this place.
    Vec3 position{0.f};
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
