#include "app/audio/SoundSynth.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

// Sections:
//   building blocks   noise, filters, envelopes, loop seams, finishing
//   weapons           shot, impact
//   animals           deer, roar, growl, howl, death
//   player and menu   step, hurt, click, warning, sting
//   loops             music, forest

namespace tg {

namespace {

constexpr float kRate = float(SoundSynth::kSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.f * kPi;

// ---------------------------------------------------------------- building blocks

// Our own generator: the game's random source is seeded per run, the sounds must not be.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    /// Uniform in [-1, 1).
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.f - 1.f;
    }
    /// Uniform in [0, 1).
    float uniform() { return 0.5f * (next() + 1.f); }
};

struct LowPass {
    float a = 1.f;
    float y = 0.f;
    explicit LowPass(float hz) { setCutoff(hz); }
    void setCutoff(float hz) { a = 1.f - std::exp(-kTau * hz / kRate); }
    float operator()(float x) { return y += a * (x - y); }
};

// A state-variable filter; only its band output is used, for formants and noise colour.
struct BandPass {
    float f = 0.f, damping = 1.f, low = 0.f, band = 0.f;
    BandPass(float hz, float damp) : damping(damp) { setCentre(hz); }
    void setCentre(float hz) { f = 2.f * std::sin(kPi * std::min(hz, kRate / 6.f) / kRate); }
    float operator()(float x) {
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

std::size_t samplesFor(float seconds) { return std::size_t(seconds * kRate); }
float timeAt(std::size_t i) { return float(i) / kRate; }
float smoothstep(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
/// Rises linearly over `attack`, then falls exponentially with time constant `tau`.
float attackDecay(float t, float attack, float tau) {
    if (t < 0.f) return 0.f;
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
/// Smooth rise over `attack`, held, then a smooth fall over the last `release` of `length`.
float swell(float t, float attack, float release, float length) {
    return smoothstep(t / attack) * (1.f - smoothstep((t - (length - release)) / release));
}
/// Weights 1/k^rolloff of the first harmonics of a tone.
struct Harmonics {
    static constexpr int kMost = 16;
    float weight[kMost] = {};
    int count = 0;
    Harmonics(int n, float rolloff) : count(std::min(n, kMost)) {
        for (int k = 0; k < count; ++k) weight[k] = 1.f / std::pow(float(k + 1), rolloff);
    }
};

/// The sum of weighted harmonics at `phase` (in cycles). sin(kx) comes from the recurrence
/// sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x), one sine and one cosine per sample.
float harmonicTone(float phase, const Harmonics& h) {
    const float x = kTau * (phase - std::floor(phase));
    const float c2 = 2.f * std::cos(x);
    float previous = 0.f, current = std::sin(x), sum = 0.f;
    for (int k = 0; k < h.count; ++k) {
        sum += h.weight[k] * current;
        const float next = c2 * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}
float midiToHz(int note) { return 440.f * std::pow(2.f, float(note - 69) / 12.f); }

/// Folds whatever lies past `loopLength` back onto the start: notes ringing over the end of
/// the loop then ring over its start, as they would when the loop repeats.
void wrapTail(std::vector<float>& s, std::size_t loopLength) {
    for (std::size_t i = loopLength; i < s.size(); ++i) s[i % loopLength] += s[i];
    s.resize(loopLength);
}

/// Fades the part past `loopLength` into the start with equal power, so a noise bed loops
/// without a step: the first sample continues exactly from the last one.
void crossfadeTail(std::vector<float>& s, std::size_t loopLength) {
    const std::size_t fade = s.size() - loopLength;
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = float(i) / float(fade);
        s[i] = s[i] * std::sqrt(w) + s[loopLength + i] * std::sqrt(1.f - w);
    }
    s.resize(loopLength);
}

/// Scales to the given peak; one-shots get a short fade at both ends against clicks.
Clip finish(const std::string& name, std::vector<float> s, float peak, bool loop) {
    if (!loop) {
        const std::size_t edge = std::min(samplesFor(0.002f), s.size() / 2);
        for (std::size_t i = 0; i < edge; ++i) {
            s[i] *= float(i) / float(edge);
            s[s.size() - 1 - i] *= float(i) / float(edge);
        }
    }
    float most = 0.f;
    for (float v : s) most = std::max(most, std::fabs(v));
    if (most > 0.f)
        for (float& v : s) v *= peak / most;
    Clip c;
    c.name = name;
    c.samples = std::move(s);
    c.sampleRate = SoundSynth::kSampleRate;
    c.loop = loop;
    return c;
}

// ---------------------------------------------------------------- weapons

// A hard crack, the powder's boom, a low thump and the landscape's late echo.
Clip makeShot() {
    const float length = 1.6f;
    std::vector<float> s(samplesFor(length));
    Noise n(11);
    LowPass boomFilter(900.f), tailFilter(350.f), echoFilter(600.f);
    std::vector<float> dry(s.size());
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float white = n.next();
        const float crack = white * std::exp(-t / 0.004f);
        const float boom = boomFilter(white) * std::exp(-t / 0.09f) * 3.f;
        phase += (48.f + 60.f * std::exp(-t / 0.03f)) / kRate;
        const float thump = std::sin(kTau * phase) * std::exp(-t / 0.12f) * 0.8f;
        dry[i] = crack + boom + thump;
        const float tail = tailFilter(white) * std::exp(-t / 0.45f) * 1.6f * smoothstep(t / 0.03f);
        s[i] = dry[i] + tail;
    }
    const std::size_t delay = samplesFor(0.34f);
    for (std::size_t i = delay; i < s.size(); ++i) s[i] += 0.3f * echoFilter(dry[i - delay]);
    return finish("shot", std::move(s), 0.95f, false);
}

// A dull thud with a short burst of grit.
Clip makeImpact() {
    std::vector<float> s(samplesFor(0.35f));
    Noise n(23);
    BandPass grit(1800.f, 0.7f);
    LowPass dirt(1200.f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float white = n.next();
        phase += (60.f + 120.f * std::exp(-t / 0.02f)) / kRate;
        s[i] = std::sin(kTau * phase) * std::exp(-t / 0.06f) + grit(white) * std::exp(-t / 0.015f) * 2.f +
               dirt(white) * std::exp(-t / 0.1f) * 0.8f;
    }
    return finish("impact", std::move(s), 0.9f, false);
}

// ---------------------------------------------------------------- animals

// A nasal bleat that falls in pitch.
Clip makeDeer() {
    const float length = 0.9f;
    std::vector<float> s(samplesFor(length));
    Noise n(31);
    BandPass nose(1300.f, 0.5f), breath(2200.f, 0.8f);
    const Harmonics harmonics(6, 0.8f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float hz = (520.f + 200.f * std::exp(-t / 0.25f)) * (1.f + 0.012f * std::sin(kTau * 7.f * t));
        phase += hz / kRate;
        const float voice = harmonicTone(phase, harmonics);
        s[i] = (0.5f * voice + 1.5f * nose(voice) + 0.08f * breath(n.next())) * swell(t, 0.05f, 0.35f, length);
    }
    return finish("deer", std::move(s), 0.85f, false);
}

// Rough low voice with a breathy formant, swelling and fading.
Clip makeRoar() {
    const float length = 2.2f;
    std::vector<float> s(samplesFor(length));
    Noise n(41);
    BandPass throat(620.f, 0.6f), breath(900.f, 0.5f);
    const Harmonics harmonics(12, 1.f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float rough = 0.55f + 0.45f * std::sin(kTau * 27.f * t + 2.f * n.uniform());
        phase += (90.f + 35.f * std::sin(kPi * t / length)) / kRate;
        const float voice = harmonicTone(phase, harmonics) * rough;
        const float mixed = 0.4f * voice + 1.2f * throat(voice) + 0.5f * breath(n.next());
        s[i] = std::tanh(2.f * mixed) * swell(t, 0.25f, 0.8f, length);
    }
    return finish("roar", std::move(s), 0.9f, false);
}

// Low pulsing rumble.
Clip makeGrowl() {
    const float length = 1.5f;
    std::vector<float> s(samplesFor(length));
    Noise n(43);
    LowPass chest(900.f), breath(500.f);
    const Harmonics harmonics(10, 0.9f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float pulse = 0.5f + 0.5f * std::sin(kTau * 23.f * t);
        const float rough = 0.35f + 0.65f * pulse * pulse;
        phase += (68.f + 10.f * std::sin(kTau * 1.3f * t)) / kRate;
        const float voice = chest(harmonicTone(phase, harmonics)) * rough;
        s[i] = std::tanh(1.5f * (voice + 0.6f * breath(n.next()))) * swell(t, 0.15f, 0.4f, length);
    }
    return finish("growl", std::move(s), 0.9f, false);
}

// A long, pure rising-and-falling tone with a slow vibrato.
Clip makeHowl() {
    const float length = 3.f;
    std::vector<float> s(samplesFor(length));
    Noise n(47);
    BandPass breath(1500.f, 0.7f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        float hz = 380.f + 240.f * smoothstep(t / 0.5f) - 190.f * smoothstep((t - 2.2f) / 0.8f);
        hz *= 1.f + 0.015f * std::sin(kTau * 5.f * t) * smoothstep((t - 0.5f) / 0.4f);
        phase += hz / kRate;
        const float voice = std::sin(kTau * phase) + 0.25f * std::sin(2.f * kTau * phase) +
                            0.1f * std::sin(3.f * kTau * phase);
        s[i] = (voice + 0.05f * breath(n.next())) * swell(t, 0.3f, 0.6f, length);
    }
    return finish("howl", std::move(s), 0.8f, false);
}

// A cry that falls away, then the body hitting the ground.
Clip makeDeath() {
    const float length = 1.6f;
    std::vector<float> s(samplesFor(length));
    Noise n(53);
    BandPass throat(800.f, 0.6f);
    LowPass ground(300.f);
    const Harmonics harmonics(8, 1.f);
    float phase = 0.f, thudPhase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float rough = 0.6f + 0.4f * std::sin(kTau * 31.f * t);
        phase += (110.f + 320.f * std::exp(-t / 0.45f)) / kRate;
        const float voice = harmonicTone(phase, harmonics) * rough;
        const float cry = (0.4f * voice + throat(voice)) * swell(t, 0.03f, 0.4f, 0.9f) * (t < 0.9f ? 1.f : 0.f);
        const float dt = t - 1.f;
        thudPhase += 70.f / kRate;
        const float thud = dt < 0.f ? 0.f
                                    : (std::sin(kTau * thudPhase) * std::exp(-dt / 0.08f) +
                                       3.f * ground(n.next()) * std::exp(-dt / 0.05f));
        s[i] = std::tanh(1.5f * cry) + 0.8f * thud;
    }
    return finish("death", std::move(s), 0.9f, false);
}

// ---------------------------------------------------------------- player and menu

// Two crunches of dry grass and soil under a boot.
Clip makeStep() {
    std::vector<float> s(samplesFor(0.22f));
    Noise n(61), grains(67);
    LowPass crunch(2500.f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float grain = grains.uniform() > 0.6f ? 1.f : 0.3f;
        const float env = attackDecay(t, 0.003f, 0.03f) + 0.6f * attackDecay(t - 0.045f, 0.003f, 0.035f);
        s[i] = crunch(n.next() * grain) * env + 0.4f * std::sin(kTau * 90.f * t) * std::exp(-t / 0.03f);
    }
    return finish("step", std::move(s), 0.7f, false);
}

// A pushed-out grunt with a knock.
Clip makeHurt() {
    const float length = 0.5f;
    std::vector<float> s(samplesFor(length));
    BandPass mouth(700.f, 0.5f);
    const Harmonics harmonics(8, 1.f);
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        phase += (180.f - 70.f * t / length) / kRate;
        const float voice = harmonicTone(phase, harmonics);
        const float grunt = (0.3f * voice + 1.2f * mouth(voice)) * attackDecay(t, 0.02f, 0.15f);
        s[i] = std::tanh(1.5f * grunt) + 0.6f * std::sin(kTau * 80.f * t) * std::exp(-t / 0.05f);
    }
    return finish("hurt", std::move(s), 0.9f, false);
}

Clip makeClick() {
    std::vector<float> s(samplesFor(0.06f));
    Noise n(71);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        s[i] = std::sin(kTau * 1800.f * t) * std::exp(-t / 0.006f) + 0.5f * n.next() * std::exp(-t / 0.002f);
    }
    return finish("click", std::move(s), 0.6f, false);
}

// A soft square beep for the last seconds of the countdown.
Clip makeWarning() {
    const float length = 0.3f;
    std::vector<float> s(samplesFor(length));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float p = kTau * 880.f * t;
        const float tone = std::sin(p) + 0.3f * std::sin(3.f * p) + 0.15f * std::sin(5.f * p);
        s[i] = tone * swell(t, 0.005f, 0.08f, 0.28f) * (t < 0.28f ? 1.f : 0.f);
    }
    return finish("warning", std::move(s), 0.6f, false);
}

// A rising bell arpeggio over a low pad, for the splash.
Clip makeSting() {
    const float length = 2.4f;
    std::vector<float> s(samplesFor(length));
    const int notes[] = {72, 76, 79, 84};
    const float partials[][2] = {{1.f, 1.f}, {2.f, 0.5f}, {2.76f, 0.35f}, {5.4f, 0.15f}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        float bells = 0.f;
        for (int k = 0; k < 4; ++k) {
            const float local = t - 0.09f * float(k);
            if (local < 0.f) continue;
            const float hz = midiToHz(notes[k]);
            for (const auto& p : partials)
                bells += p[1] * std::sin(kTau * hz * p[0] * local) * attackDecay(local, 0.003f, 0.9f / std::sqrt(p[0]));
        }
        const float pad = std::sin(kTau * midiToHz(48) * t) * swell(t, 0.3f, 1.2f, length);
        s[i] = 0.4f * bells + 0.5f * pad;
    }
    return finish("sting", std::move(s), 0.8f, false);
}

// ---------------------------------------------------------------- loops

// One plucked note: a few harmonics, the high ones dying first, like a soft nylon string.
std::vector<float> pluck(float hz, int harmonics, float sustain, float seconds) {
    const Harmonics tone(harmonics, 1.6f);
    float level[Harmonics::kMost], fall[Harmonics::kMost];
    for (int k = 0; k < tone.count; ++k) {
        level[k] = 1.f;
        fall[k] = std::exp(-(1.f + 0.6f * float(k + 1)) / sustain / kRate);
    }
    std::vector<float> s(samplesFor(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float x = kTau * hz * t;
        const float c2 = 2.f * std::cos(x);
        float previous = 0.f, current = std::sin(x), v = 0.f;
        for (int k = 0; k < tone.count; ++k) {
            v += tone.weight[k] * level[k] * current;
            level[k] *= fall[k];
            const float next = c2 * current - previous;
            previous = current;
            current = next;
        }
        s[i] = v * std::min(1.f, t / 0.004f);
    }
    return s;
}

void addAt(std::vector<float>& into, const std::vector<float>& note, float start, float gain) {
    const std::size_t at = samplesFor(start);
    for (std::size_t i = 0; i < note.size() && at + i < into.size(); ++i) into[at + i] += gain * note[i];
}

// C, A minor, F, G: an arpeggio of eighth notes over a bass on the half bars, two seconds a chord.
Clip makeMusic() {
    const float chordLength = 2.f, noteLength = 1.6f;
    const int chords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    const std::size_t loopLength = samplesFor(4 * chordLength);
    std::vector<float> s(loopLength + samplesFor(noteLength));
    std::map<int, std::vector<float>> plucked;  // a note is made once and laid down many times
    auto note = [&](int midi, int harmonics, float sustain) -> const std::vector<float>& {
        auto it = plucked.find(midi);
        if (it == plucked.end()) it = plucked.emplace(midi, pluck(midiToHz(midi), harmonics, sustain, noteLength)).first;
        return it->second;
    };
    for (int c = 0; c < 4; ++c) {
        const float bar = float(c) * chordLength;
        const int bass = chords[c][0] - 24;
        addAt(s, note(bass, 3, 1.8f), bar, 0.8f);
        addAt(s, note(bass, 3, 1.8f), bar + 1.f, 0.55f);
        for (int e = 0; e < 8; ++e)
            addAt(s, note(chords[c][pattern[e]], 6, 0.9f), bar + 0.25f * float(e), e % 2 == 0 ? 0.5f : 0.35f);
    }
    wrapTail(s, loopLength);
    Clip c = finish("music", std::move(s), 0.55f, true);
    return c;
}

// One bird: a few quick whistled sweeps.
void addBird(std::vector<float>& s, float start, Noise& n) {
    const int chirps = 2 + int(n.uniform() * 3.f);
    const float base = 2800.f + 1400.f * n.uniform();
    const float sweep = (n.uniform() > 0.5f ? 1.f : -1.f) * (600.f + 600.f * n.uniform());
    float at = start;
    for (int k = 0; k < chirps; ++k) {
        const float length = 0.08f + 0.04f * n.uniform();
        float phase = 0.f;
        for (std::size_t i = 0; i < samplesFor(length); ++i) {
            const float u = float(i) / float(samplesFor(length));
            phase += (base + sweep * u) / kRate;
            const std::size_t j = samplesFor(at) + i;
            if (j < s.size()) s[j] += 0.25f * std::sin(kTau * phase) * std::pow(std::sin(kPi * u), 2.f);
        }
        at += length + 0.05f;
    }
}

// Gusting wind in the grass with a few birds; ten seconds that repeat without a seam.
Clip makeForest() {
    const float loopSeconds = 10.f, fadeSeconds = 0.5f;
    const std::size_t loopLength = samplesFor(loopSeconds);
    std::vector<float> s(loopLength + samplesFor(fadeSeconds));
    Noise n(83), rustleNoise(89), birds(97);
    LowPass wind(400.f), rustleLow(3000.f), rustleHigh(800.f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float gust = 0.55f + 0.25f * std::sin(kTau * t / 5.f + 1.f) + 0.2f * std::sin(kTau * t / 2.3f);
        wind.setCutoff(300.f + 400.f * gust);
        const float r = rustleLow(rustleNoise.next());
        const float rustle = r - rustleHigh(r);
        s[i] = 2.5f * wind(n.next()) * gust + 0.6f * rustle * gust * gust;
    }
    // Birds stay clear of the fade so each is heard whole.
    for (float at : {0.9f, 2.6f, 4.1f, 6.3f, 8.2f}) addBird(s, at, birds);
    crossfadeTail(s, loopLength);
    return finish("forest", std::move(s), 0.5f, true);
}

} // namespace

SoundSynth::SoundSynth() {
    const std::function<Clip()> makers[] = {makeShot,  makeImpact, makeDeer,    makeRoar,  makeGrowl,
                                            makeHowl,  makeDeath,  makeStep,    makeHurt,  makeClick,
                                            makeWarning, makeSting, makeMusic, makeForest};
    for (const auto& make : makers) {
        Clip c = make();
        const std::string name = c.name;
        clips_.emplace(name, std::move(c));
    }
    silent_.name = "";
    silent_.samples.assign(samplesFor(0.05f), 0.f);
    silent_.missing = true;
}

const Clip& SoundSynth::clip(const std::string& name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (reportedMissing_.insert(name).second) Log::warning("No sound named \"" + name + "\"; it plays as silence");
    return silent_;
}

std::vector<std::string> SoundSynth::names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

} // namespace tg
