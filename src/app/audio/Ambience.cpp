#include "app/audio/Ambience.h"

#include "app/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cctype>

namespace tg {

namespace {

/// How long a place takes to turn into another, and a bed's strength to drift, seconds.
constexpr float kCrossfadeSeconds = 3.f;
constexpr float kDriftSeconds = 3.f;
constexpr float kPassingFadeSeconds = 0.25f;
constexpr float kSettleSeconds = 1.5f;
/// How far to each side the two halves of a bed are.
constexpr float kBedWidth = 0.8f;

/// The full level of each bed.
constexpr float kWindLevel = 0.9f, kColdLevel = 0.9f, kInsectLevel = 0.55f;

constexpr const char* kGusts[] = {"gust1", "gust2", "gust3"};
constexpr const char* kBirds[] = {"bird1", "bird2", "bird3", "bird4"};

struct PlaceMix {
    float wind, cold, insects;
    float gustLo, gustHi, gustGain;  // seconds between gusts, their loudness
    float birdLo, birdHi;            // seconds between calls
};

const PlaceMix& mixOf(Ambience::Place p) {
    static const PlaceMix kGrassland{1.f, 0.f, 1.f, 6.f, 15.f, 1.f, 2.f, 7.f};
    static const PlaceMix kForest{1.f, 0.f, 0.5f, 6.f, 14.f, 1.f, 1.5f, 5.f};
    static const PlaceMix kUpland{0.f, 1.f, 0.f, 3.f, 8.f, 1.25f, 12.f, 30.f};
    switch (p) {
    case Ambience::Place::Grassland: return kGrassland;
    case Ambience::Place::Forest: return kForest;
    case Ambience::Place::Upland: break;
    }
    return kUpland;
}

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

} // namespace

std::optional<Ambience::Place> Ambience::placeFor(const std::string& nameIn) {
    std::string name = nameIn;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (contains(name, "grassland")) return Place::Grassland;
    if (contains(name, "upland")) return Place::Upland;
    if (contains(name, "forest") || contains(name, "ambien") || name == "wind") return Place::Forest;
    return std::nullopt;
}

Ambience::Ambience(Place place, std::uint32_t seed) : place_(place), random_(seed) {}

float Ambience::uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

void Ambience::startBed(Mixer& mixer, const SoundSynth& clips, Bed& bed, const char* clip) {
    Mixer::Start s;
    s.volume = 0.f;
    s.loop = true;
    s.bus = Bus::Ambience;
    // Each bed starts somewhere else in its loop, so no two places open the same way; it plays
    // twice, to the left and to the right half a loop apart, so it is wide and not one point.
    const Clip& c = clips.clip(clip);
    const float from = uniform(0.f, float(c.seconds()));
    for (int side = 0; side < 2; ++side) {
        s.from = from + 0.5f * float(side) * float(c.seconds());
        bed.voice[side] = mixer.play(c, s);
        mixer.setPan(bed.voice[side], side == 0 ? -kBedWidth : kBedWidth);
    }
    bed.drift = bed.driftTarget = uniform(0.7f, 1.f);
    bed.untilDrift = uniform(2.f, 6.f);
}

void Ambience::start(Mixer& mixer, const SoundSynth& clips, float volume) {
    const PlaceMix& m = mixOf(place_);
    startBed(mixer, clips, wind_, "wind");
    startBed(mixer, clips, cold_, "wind_cold");
    startBed(mixer, clips, insects_, "insects");
    wind_.level = m.wind;
    cold_.level = m.cold;
    insects_.level = m.insects;
    gust_.left = uniform(1.f, 6.f);
    bird_.left = uniform(0.5f, 3.f);
    started_ = true;
    update(mixer, clips, 0.f, volume, place_);
}

void Ambience::moveBed(Mixer& mixer, Bed& bed, float dt, float want, float volume, float full) {
    const float fade = dt / kCrossfadeSeconds;
    bed.level = bed.level < want ? std::min(want, bed.level + fade) : std::max(want, bed.level - fade);
    bed.untilDrift -= dt;
    if (bed.untilDrift <= 0.f) {
        bed.driftTarget = uniform(0.6f, 1.f);
        bed.untilDrift = uniform(4.f, 9.f);
    }
    const float drift = dt / kDriftSeconds;
    bed.drift = bed.drift < bed.driftTarget ? std::min(bed.driftTarget, bed.drift + drift)
                                            : std::max(bed.driftTarget, bed.drift - drift);
    // Two panned halves that do not go together carry as much as one centred voice would.
    for (int id : bed.voice) mixer.setVolume(id, bed.level * bed.drift * full * volume);
}

void Ambience::scatter(Mixer& mixer, const SoundSynth& clips, const char* const* names, int count, float gainLo,
                       float gainHi, float pitchLo, float pitchHi, bool dull) {
    const int pick = std::min(count - 1, int(uniform(0.f, float(count))));
    Mixer::Start s;
    s.volume = uniform(gainLo, gainHi);
    s.pitch = uniform(pitchLo, pitchHi);
    s.bus = Bus::Ambience;
    const int voice = mixer.play(clips.clip(names[pick]), s);
    std::erase_if(passing_, [&](int id) { return !mixer.isPlaying(id); });
    passing_.push_back(voice);
    mixer.setPan(voice, uniform(-0.85f, 0.85f));
    // Some calls come from far off: duller.
    if (dull) mixer.setLowPass(voice, uniform(3000.f, 24000.f));
    ++events_;
}

void Ambience::update(Mixer& mixer, const SoundSynth& clips, float dt, float volume, Place place) {
    if (!started_) return;
    // Told where it is in its first moments (the mission's weather is only known once the
    // mission is set up), it is there at once rather than fading across.
    const bool settling = age_ < kSettleSeconds;
    age_ += dt;
    place_ = place;
    const PlaceMix& m = mixOf(place_);
    if (settling) wind_.level = m.wind, cold_.level = m.cold, insects_.level = m.insects;
    moveBed(mixer, wind_, dt, m.wind, volume, kWindLevel);
    moveBed(mixer, cold_, dt, m.cold, volume, kColdLevel);
    moveBed(mixer, insects_, dt, m.insects, volume, kInsectLevel);
    if (volume <= 0.f) return;
    gust_.left -= dt;
    if (gust_.left <= 0.f) {
        gust_.left = uniform(m.gustLo, m.gustHi);
        scatter(mixer, clips, kGusts, 3, 0.35f * m.gustGain * volume, 0.8f * m.gustGain * volume, 0.85f, 1.15f, false);
    }
    bird_.left -= dt;
    if (bird_.left <= 0.f) {
        bird_.left = uniform(m.birdLo, m.birdHi);
        scatter(mixer, clips, kBirds, 4, 0.12f * volume, 0.45f * volume, 0.9f, 1.12f, true);
    }
}

void Ambience::stop(Mixer& mixer) {
    for (Bed* bed : {&wind_, &cold_, &insects_}) {
        for (int& id : bed->voice) {
            mixer.stop(id, kPassingFadeSeconds);
            id = 0;
        }
    }
    // Gusts and calls on their way die away quickly rather than being cut.
    for (int id : passing_) mixer.stop(id, kPassingFadeSeconds);
    passing_.clear();
    started_ = false;
}

} // namespace tg
