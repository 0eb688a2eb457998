#pragma once
// A sound as the mixer plays it: mono samples in [-1, 1], held as 16-bit steps. A bank of long
// loops takes half the room floats would, and the rounding lies some 90 dB under a clip's peak.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tg {

struct Clip {
    /// The step a sample of 1 is held as.
    static constexpr float kUnit = 32768.f;

    std::string name;
    std::vector<std::int16_t> samples;
    int sampleRate = 44100;
    bool loop = false;     // made to repeat without a seam
    bool missing = false;  // asked for by a name no sound has; plays as silence

    /// Sample `i` as a value in [-1, 1).
    float at(std::size_t i) const { return float(samples[i]) / kUnit; }
    /// Replaces the samples with `values`, each clamped to [-1, 1] and rounded to its step.
    void assign(std::span<const float> values) {
        samples.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            samples[i] = std::int16_t(std::clamp(std::lround(values[i] * kUnit), -32768L, 32767L));
    }
    /// Every sample as a value, in order.
    std::vector<float> values() const {
        std::vector<float> out(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) out[i] = at(i);
        return out;
    }
    /// Length in seconds.
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

} // namespace tg
