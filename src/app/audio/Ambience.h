#pragma once
// The sound of a place, laid together from layers while it plays, so that it never repeats:
// a wind bed whose strength wanders, gusts from either side now and then, crickets in the
// grass and birds calling at random from random sides. The grassland is full of insects, the
// forest edge has more birds and fewer insects, the snowy upland a colder, whistling wind, few
// birds and no insects. All of it plays on the ambience bus.

#include "app/audio/Mixer.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tg {

class SoundSynth;

class Ambience {
public:
    enum class Place { Grassland, Forest, Upland };

    /// The place a game sound name stands for: "grassland", "forest" (also "ambience" and the
    /// words the old forest loop went by) or "upland"; nothing for any other name.
    static std::optional<Place> placeFor(const std::string& name);

    Ambience(Place place, std::uint32_t seed);

    /// Starts the beds at `volume`.
    void start(Mixer& mixer, const SoundSynth& clips, float volume);
    /// Moves the layers on by `dt` real seconds: beds follow `volume`, new gusts and calls
    /// start when their time comes. A change of place crossfades over a few seconds.
    void update(Mixer& mixer, const SoundSynth& clips, float dt, float volume, Place place);
    /// Ends every layer (with the mixer's short fade).
    void stop(Mixer& mixer);

    Place place() const { return place_; }
    /// Gusts and calls started so far.
    int eventsStarted() const { return events_; }

private:
    struct Bed {
        int voice[2] = {0, 0};  // the left and the right half
        float level = 0.f;   // now, 0..1 of its full level
        float drift = 1.f;   // the wandering part
        float driftTarget = 1.f;
        float untilDrift = 0.f;
    };
    struct Timer {
        float left = 0.f;
    };
    float uniform(float lo, float hi);
    void startBed(Mixer& mixer, const SoundSynth& clips, Bed& bed, const char* clip);
    void moveBed(Mixer& mixer, Bed& bed, float dt, float want, float volume, float full);
    void scatter(Mixer& mixer, const SoundSynth& clips, const char* const* names, int count, float gainLo,
                 float gainHi, float pitchLo, float pitchHi, bool dull);

    Place place_;
    std::mt19937 random_;
    Bed wind_, cold_, insects_;
    Timer gust_, bird_;
    std::vector<int> passing_;  // gusts and calls that may still sound
    int events_ = 0;
    float age_ = 0.f;  // seconds since it started
    bool started_ = false;
};

} // namespace tg
