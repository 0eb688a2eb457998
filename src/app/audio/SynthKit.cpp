#include "app/audio/SynthKit.h"

namespace tg::synth {

std::vector<float> voiced(const Voiced& v) {
    Noise n(v.seed);
    BandPass formant(v.formantHz, v.formantDamping), breath(v.breathHz, v.breathDamping);
    const Harmonics harmonics(v.harmonics, v.rolloff);
    float phase = 0.f;
    return render(v.seconds, [&](float t) {
        float hz = v.pitch ? v.pitch(t, v.seconds) : 200.f;
        if (v.vibratoDepth > 0.f) hz *= 1.f + v.vibratoDepth * std::sin(kTau * v.vibratoHz * t);
        // Summing the phase keeps the wave continuous while the pitch moves.
        phase += hz / kRateF;
        float tone = harmonicTone(phase, harmonics);
        if (v.roughDepth > 0.f) {
            const float flutter = 0.5f + 0.5f * std::sin(kTau * v.roughRate * t + 2.f * n.uniform() * v.roughDepth);
            // The gain swings between 1 - roughDepth and 1: a depth of 0.6 gives 0.4 to 1.
            tone *= 1.f - v.roughDepth + v.roughDepth * flutter * flutter;
        }
        float out = v.dryMix * tone + v.formantMix * formant(tone);
        if (v.breathMix > 0.f) out += v.breathMix * breath(n.next());
        if (v.drive > 0.f) out = std::tanh(v.drive * out);
        return out * swell(t, v.attack, v.release, v.seconds);
    });
}

void wrapTail(std::vector<float>& s, std::size_t loopLength) {
    // The modulo lets a tail longer than the loop wrap repeatedly; `loopLength` must not be zero.
    for (std::size_t i = loopLength; i < s.size(); ++i) s[i % loopLength] += s[i];
    s.resize(loopLength);
}

void crossfadeTail(std::vector<float>& s, std::size_t loopLength) {
    // Needs at least `loopLength` samples, as the subtraction is unsigned, and a tail no longer
    // than the loop.
    const std::size_t fade = s.size() - loopLength;
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = float(i) / float(fade);
        // At i = 0 the start is wholly s[loopLength], the sample that followed the last one kept.
        s[i] = s[i] * std::sqrt(w) + s[loopLength + i] * std::sqrt(1.f - w);
    }
    s.resize(loopLength);
}

Clip finish(const std::string& name, std::vector<float> s, float peak, bool loop) {
    if (!loop) {
        const std::size_t edge = std::min(samplesFor(0.002f), s.size() / 2);
        for (std::size_t i = 0; i < edge; ++i) {
            s[i] *= float(i) / float(edge);
            s[s.size() - 1 - i] *= float(i) / float(edge);
        }
    }
    if (loop && !s.empty()) {
        // A bed of filtered noise leans a little to one side; a loop has no business doing so.
        double sum = 0.0;
        for (float v : s) sum += v;
        const float mean = float(sum / double(s.size()));
        for (float& v : s) v -= mean;
    }
    float most = 0.f;
    for (float v : s) most = std::max(most, std::fabs(v));
    if (most > 0.f)
        for (float& v : s) v *= peak / most;
    // Kept as 16-bit steps, exactly as many as it has (loops are made longer and cut to
    // length, and the float vector carries the room it grew to).
    Clip c;
    c.name = name;
    c.assign(s);
    c.sampleRate = kRate;
    c.loop = loop;
    return c;
}

} // namespace tg::synth
