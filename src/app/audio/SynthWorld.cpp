// The world around the hunter, in layers the ambience lays over each other at random: a wind
// bed and gusts, the upland's colder wind, crickets, birds, and water lapping at the lake.

#include "app/audio/SynthClips.h"
#include "app/audio/SynthKit.h"

namespace tg::synth {

namespace {

/// A noise bed of `seconds` that repeats without a seam: made a second longer, then the extra
/// second is faded into the start.
template <class F>
std::vector<float> seamlessBed(float seconds, F&& sample) {
    const std::size_t loopLength = samplesFor(seconds);
    std::vector<float> s = render(seconds + 1.f, sample);
    crossfadeTail(s, loopLength);
    return s;
}

/// Wind rising and falling over `seconds`: noise whose colour brightens as it swells.
std::vector<float> gust(float seconds, float low, float high, float leaves, std::uint32_t seed) {
    Noise n(seed), grains(seed + 1);
    LowPass body(low);
    HighPass rustle(2500.f);
    return render(seconds, [&](float t) {
        const float u = t / seconds;
        const float strength = std::sin(kPi * u) * std::sin(kPi * u) * (0.85f + 0.15f * std::sin(kTau * 2.3f * t));
        body.setCutoff(low + (high - low) * strength);
        const float crackle = grains.uniform() < 0.03f * strength ? grains.next() : 0.f;
        return 2.5f * body(n.next()) * strength + leaves * rustle(crackle) * strength;
    });
}

/// A whistled note sweeping from `from` to `to` Hz, shaped like a short swell.
void addWhistle(std::vector<float>& s, float at, float length, float from, float to, float gain, float trillHz = 0.f,
                float trillDepth = 0.f) {
    float phase = 0.f;
    const std::size_t start = samplesFor(at), count = samplesFor(length);
    for (std::size_t i = 0; i < count && start + i < s.size(); ++i) {
        const float u = float(i) / float(count);
        float hz = from + (to - from) * u;
        if (trillDepth > 0.f) hz += trillDepth * std::sin(kTau * trillHz * timeAt(i));
        phase += hz / kRateF;
        const float shape = std::sin(kPi * u);
        s[start + i] += gain * (std::sin(kTau * phase) + 0.1f * std::sin(2.f * kTau * phase)) * shape * shape;
    }
}

} // namespace

// The wind in the grass: a low roar that never quite settles, with a hiss of blades on top.
Clip makeWind() {
    Noise n(83), hissNoise(89);
    LowPass body(400.f);
    HighPass blades(3000.f);
    LowPass soft(7000.f);
    return finish("wind", seamlessBed(19.f, [&](float t) {
        const float level = 0.6f + 0.25f * std::sin(kTau * t / 7.3f + 1.f) + 0.15f * std::sin(kTau * t / 3.1f);
        body.setCutoff(250.f + 450.f * level);
        return 2.5f * body(n.next()) * level + 0.15f * soft(blades(hissNoise.next())) * level * level;
    }), 0.5f, true);
}

// Upland wind: thinner and colder, whistling round rocks and snowy pines.
Clip makeColdWind() {
    Noise n(97), low(101);
    BandPass whistle(900.f, 0.12f), thin(2100.f, 0.2f);
    LowPass rumble(180.f);
    return finish("wind_cold", seamlessBed(17.f, [&](float t) {
        const float sweep = 0.5f + 0.3f * std::sin(kTau * t / 6.1f) + 0.2f * std::sin(kTau * t / 2.3f + 2.f);
        whistle.setCentre(650.f + 800.f * sweep);
        thin.setCentre(1800.f + 900.f * sweep);
        const float white = n.next();
        return 0.5f * whistle(white) * sweep + 0.2f * thin(white) * sweep * sweep + 1.6f * rumble(low.next());
    }), 0.5f, true);
}

Clip makeGust1() { return finish("gust1", gust(3.6f, 300.f, 1100.f, 0.3f, 107), 0.6f, false); }
Clip makeGust2() { return finish("gust2", gust(4.8f, 250.f, 900.f, 0.8f, 109), 0.6f, false); }
Clip makeGust3() { return finish("gust3", gust(6.f, 200.f, 1400.f, 0.5f, 113), 0.6f, false); }

// Crickets in the grass, each keeping its own time, and a faint cicada hum behind them.
Clip makeInsects() {
    const float loopSeconds = 13.f;
    const std::size_t loopLength = samplesFor(loopSeconds);
    std::vector<float> s(loopLength + samplesFor(1.f));
    Noise n(127);
    const struct {
        float hz, chirpEvery, pulses, gain;
    } crickets[] = {{4400.f, 0.52f, 4.f, 0.5f}, {4750.f, 0.71f, 3.f, 0.35f}, {5100.f, 0.43f, 5.f, 0.25f},
                    {4150.f, 0.93f, 3.f, 0.3f},  {4900.f, 0.61f, 4.f, 0.2f}};
    for (const auto& c : crickets) {
        float at = n.range(0.f, c.chirpEvery);
        while (at < loopSeconds) {
            for (int p = 0; p < int(c.pulses); ++p) addWhistle(s, at + 0.033f * float(p), 0.018f, c.hz, c.hz * 0.98f, c.gain);
            at += c.chirpEvery * n.range(0.9f, 1.1f);
        }
    }
    wrapTail(s, loopLength);
    BandPass hum(6200.f, 0.4f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        s[i] += 0.05f * hum(n.next()) * (0.6f + 0.4f * std::sin(kTau * 2.f * t));
    }
    return finish("insects", std::move(s), 0.4f, true);
}

// A few quick whistled sweeps.
Clip makeBird1() {
    std::vector<float> s(samplesFor(0.75f));
    for (int k = 0; k < 3; ++k) addWhistle(s, 0.02f + 0.16f * float(k), 0.1f, 3600.f, 2900.f, 0.8f);
    return finish("bird1", std::move(s), 0.5f, false);
}

// A rippling trill.
Clip makeBird2() {
    std::vector<float> s(samplesFor(0.8f));
    addWhistle(s, 0.02f, 0.7f, 2900.f, 3100.f, 0.8f, 28.f, 380.f);
    return finish("bird2", std::move(s), 0.5f, false);
}

// A two-note call, low then high, twice.
Clip makeBird3() {
    std::vector<float> s(samplesFor(1.3f));
    for (float at : {0.02f, 0.65f}) {
        addWhistle(s, at, 0.22f, 2150.f, 2250.f, 0.8f);
        addWhistle(s, at + 0.26f, 0.24f, 2900.f, 3300.f, 0.7f);
    }
    return finish("bird3", std::move(s), 0.5f, false);
}

// A short warble of quick notes.
Clip makeBird4() {
    std::vector<float> s(samplesFor(0.9f));
    const float notes[][2] = {{3100.f, 3600.f}, {4200.f, 3900.f}, {2700.f, 3300.f},
                              {3900.f, 4400.f}, {3300.f, 2900.f}, {4100.f, 3700.f}};
    float at = 0.02f;
    for (const auto& n : notes) {
        addWhistle(s, at, 0.09f, n[0], n[1], 0.7f);
        at += 0.13f;
    }
    return finish("bird4", std::move(s), 0.5f, false);
}

// Small waves lapping at the shore: a slow low wash with little plops and a trickle.
Clip makeWater() {
    Noise n(131), plops(137), trickleNoise(139);
    LowPass wash(420.f);
    BandPass trickle(2400.f, 0.5f);
    float plopPhase = 0.f, plopHz = 0.f, plopLeft = 0.f;
    return finish("water", seamlessBed(11.f, [&](float t) {
        const float lap = 0.55f + 0.3f * std::sin(kTau * t / 2.7f) + 0.15f * std::sin(kTau * t / 3.9f + 1.f);
        if (plopLeft <= 0.f && plops.uniform() < 6.f / kRateF) {
            plopLeft = plops.range(0.015f, 0.035f);
            plopHz = plops.range(500.f, 900.f);
            plopPhase = 0.f;
        }
        float plop = 0.f;
        if (plopLeft > 0.f) {
            plopHz *= 1.f + 2.f / kRateF * 40.f;  // a bubble's note rises as it closes
            plopPhase += plopHz / kRateF;
            plop = 0.3f * std::sin(kTau * plopPhase) * std::min(1.f, plopLeft / 0.01f);
            plopLeft -= 1.f / kRateF;
        }
        return 2.f * wash(n.next()) * lap + plop + 0.2f * trickle(trickleNoise.next()) * lap;
    }), 0.45f, true);
}

} // namespace tg::synth
