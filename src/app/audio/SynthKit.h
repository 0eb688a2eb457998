#pragma once
// The synthesiser's building blocks: noise, filters, envelopes, a voiced tone, loop seams and
// the finish every clip gets. Shared by the clip makers of SynthClips*.cpp.

#include "app/audio/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tg::synth {

inline constexpr int kRate = 44100;
inline constexpr float kRateF = float(kRate);
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTau = 2.f * kPi;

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
    /// Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
};

struct LowPass {
    float a = 1.f;
    float y = 0.f;
    explicit LowPass(float hz) { setCutoff(hz); }
    void setCutoff(float hz) { a = 1.f - std::exp(-kTau * hz / kRateF); }
    float operator()(float x) { return y += a * (x - y); }
};

/// What a low-pass leaves out: the part of the signal above its cutoff.
struct HighPass {
    LowPass low;
    explicit HighPass(float hz) : low(hz) {}
    float operator()(float x) { return x - low(x); }
};

// A state-variable filter; only its band output is used, for formants and noise colour.
struct BandPass {
    float f = 0.f, damping = 1.f, low = 0.f, band = 0.f;
    BandPass(float hz, float damp) : damping(damp) { setCentre(hz); }
    void setCentre(float hz) { f = 2.f * std::sin(kPi * std::min(hz, kRateF / 6.f) / kRateF); }
    float operator()(float x) {
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

/// Dies away from 1 with time constant `tau`: the envelope of every strike, knock and click.
inline float decay(float t, float tau) { return std::exp(-t / tau); }
/// A struck tone: a sine of `hz` dying away with time constant `tau`.
inline float ping(float t, float hz, float tau) { return std::sin(kTau * hz * t) * decay(t, tau); }

/// A low blow: a sine whose pitch drops from `from + drop` to `from` Hz (time constant
/// `dropTau`) while it dies away (time constant `decay`). Asked once a sample, in order.
struct Thump {
    float from, drop, dropTau, decay;
    float phase = 0.f;
    float operator()(float t) {
        phase += (from + drop * synth::decay(t, dropTau)) / float(kRate);
        return std::sin(kTau * phase) * synth::decay(t, decay);
    }
};

inline std::size_t samplesFor(float seconds) { return std::size_t(std::max(seconds, 0.f) * kRateF); }
inline float timeAt(std::size_t i) { return float(i) / kRateF; }
inline float smoothstep(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
/// Rises linearly over `attack`, then falls exponentially with time constant `tau`.
inline float attackDecay(float t, float attack, float tau) {
    if (t < 0.f) return 0.f;
    return t < attack ? t / attack : decay(t - attack, tau);
}
/// Smooth rise over `attack`, held, then a smooth fall over the last `release` of `length`;
/// nothing outside 0..length.
inline float swell(float t, float attack, float release, float length) {
    if (t < 0.f || t > length) return 0.f;
    return smoothstep(t / attack) * (1.f - smoothstep((t - (length - release)) / release));
}
inline float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

/// `seconds` of samples, each `f(t)` at its time.
template <class F>
std::vector<float> render(float seconds, F&& f) {
    std::vector<float> s(samplesFor(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(timeAt(i));
    return s;
}

/// Adds `part` into `into` from `start` seconds on, scaled by `gain` (what runs past the end is dropped).
inline void addAt(std::vector<float>& into, const std::vector<float>& part, float start, float gain) {
    const std::size_t at = samplesFor(start);
    for (std::size_t i = 0; i < part.size() && at + i < into.size(); ++i) into[at + i] += gain * part[i];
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
inline float harmonicTone(float phase, const Harmonics& h) {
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

/// A throat: a harmonic tone on a pitch curve, roughened, shaped by a formant and breath,
/// driven into a soft saturation and swelled in and out. Calls, growls, roars and cries are
/// all this with other numbers.
struct Voiced {
    float seconds = 1.f;
    float (*pitch)(float t, float length) = nullptr;  // Hz at time t
    int harmonics = 8;
    float rolloff = 1.f;
    float roughRate = 0.f, roughDepth = 0.f;  // amplitude flutter (a growl's rattle)
    float formantHz = 800.f, formantDamping = 0.6f, formantMix = 1.f, dryMix = 0.4f;
    float breathHz = 1000.f, breathDamping = 0.7f, breathMix = 0.f;
    float drive = 1.f;  // tanh drive; 0 keeps the tone clean
    float attack = 0.05f, release = 0.3f;
    float vibratoHz = 0.f, vibratoDepth = 0.f;
    std::uint32_t seed = 1;
};
std::vector<float> voiced(const Voiced& v);

/// Folds whatever lies past `loopLength` back onto the start: notes ringing over the end of
/// the loop then ring over its start, as they would when the loop repeats.
void wrapTail(std::vector<float>& s, std::size_t loopLength);
/// Fades the part past `loopLength` into the start with equal power, so a noise bed loops
/// without a step: the first sample continues exactly from the last one.
void crossfadeTail(std::vector<float>& s, std::size_t loopLength);

/// Scales to the given peak; one-shots get a short fade at both ends against clicks.
Clip finish(const std::string& name, std::vector<float> s, float peak, bool loop);

} // namespace tg::synth
