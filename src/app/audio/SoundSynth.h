#pragma once
// Every sound of the game, made from oscillators and noise when the program starts: the
// game ships no audio files. The same program always makes the same samples.

#include "app/audio/Clip.h"

#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tg {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    /// Makes every clip, a few at a time side by side (a fraction of a second of work).
    SoundSynth();

    /// The clips of this run, made once on a thread of their own so the first frame never
    /// waits for them; every caller shares the same ones.
    static std::shared_future<std::shared_ptr<const SoundSynth>> shared();

    /// The clip called `name`; an unknown name gives a short silent clip whose `missing` flag
    /// is set, and one log line the first time that name is asked for.
    const Clip& clip(const std::string& name) const;
    /// True when a clip of that name exists.
    bool has(const std::string& name) const { return clips_.count(name) != 0; }
    /// The names of all clips, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, Clip> clips_;
    Clip silent_;
    mutable std::set<std::string> reportedMissing_;
};

} // namespace tg
