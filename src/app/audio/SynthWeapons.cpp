// The hunter's rifle: the report, the bolt worked between shots, and what the bullet sounds
// like on what it meets.

#include "app/audio/SynthClips.h"
#include "app/audio/SynthKit.h"

namespace tg::synth {

namespace {

/// A small piece of steel meeting steel: a tick of noise and two short rings.
void addMetalClick(std::vector<float>& s, float at, float gain, float hz, std::uint32_t seed) {
    Noise n(seed);
    HighPass bright(1500.f);
    const std::size_t start = samplesFor(at), length = samplesFor(0.05f);
    for (std::size_t i = 0; i < length && start + i < s.size(); ++i) {
        const float t = timeAt(i);
        const float tick = bright(n.next()) * decay(t, 0.0015f);
        const float ring = ping(t, hz, 0.01f) +
                           0.6f * ping(t, 2.76f * hz, 0.005f);
        s[start + i] += gain * (tick + 0.5f * ring);
    }
}

/// The bolt's body sliding in its receiver: a short scrape that swells and stops.
void addSlide(std::vector<float>& s, float at, float length, float gain, std::uint32_t seed) {
    Noise n(seed);
    BandPass scrape(2600.f, 0.9f);
    const std::size_t start = samplesFor(at);
    for (std::size_t i = 0; i < samplesFor(length) && start + i < s.size(); ++i) {
        const float t = timeAt(i);
        s[start + i] += gain * scrape(n.next()) * swell(t, 0.6f * length, 0.15f * length, length);
    }
}

} // namespace

// A hard crack, the powder's boom, a low thump and the landscape's late echo.
Clip makeShot() {
    const float length = 1.6f;
    std::vector<float> s(samplesFor(length)), dry(s.size());
    Noise n(11);
    LowPass boomFilter(900.f), tailFilter(350.f), echoFilter(600.f);
    Thump body{48.f, 60.f, 0.03f, 0.12f};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float white = n.next();
        const float crack = white * decay(t, 0.004f);
        const float boom = boomFilter(white) * decay(t, 0.09f) * 3.f;
        const float thump = body(t) * 0.8f;
        dry[i] = crack + boom + thump;
        const float tail = tailFilter(white) * decay(t, 0.45f) * 1.6f * smoothstep(t / 0.03f);
        s[i] = dry[i] + tail;
    }
    const std::size_t delay = samplesFor(0.34f);
    for (std::size_t i = delay; i < s.size(); ++i) s[i] += 0.3f * echoFilter(dry[i - delay]);
    return finish("shot", std::move(s), 0.95f, false);
}

// Handle up, bolt back, bolt home, handle down: the round the hunter's hand is seen to work,
// from the handle leaving its notch to its locking down again.
Clip makeBolt() {
    std::vector<float> s(samplesFor(0.43f));
    addMetalClick(s, 0.01f, 0.5f, 2300.f, 3);    // the handle lifts out of its notch
    addSlide(s, 0.09f, 0.1f, 0.35f, 5);          // back...
    addMetalClick(s, 0.19f, 0.9f, 1250.f, 7);    // ...against its stop
    addSlide(s, 0.205f, 0.095f, 0.3f, 9);        // forward...
    addMetalClick(s, 0.304f, 1.f, 1400.f, 13);   // ...home
    addMetalClick(s, 0.375f, 0.6f, 2100.f, 17);  // the handle locks down
    return finish("bolt", std::move(s), 0.7f, false);
}

// A heavy slap into the body: a short low blow with a wet, muffled smack.
Clip makeImpactFlesh() {
    Noise n(21);
    BandPass smack(650.f, 0.7f);
    LowPass dull(1800.f);
    Thump blow{55.f, 70.f, 0.015f, 0.045f};
    return finish("impact_flesh", render(0.3f, [&](float t) {
        const float wet = smack(n.next()) * decay(t, 0.03f) * 2.5f;
        return dull(blow(t) + wet + 0.3f * n.next() * decay(t, 0.002f));
    }), 0.85f, false);
}

// A dull thud into the ground and a spray of soil falling back.
Clip makeImpactEarth() {
    Noise n(23), grains(29);
    BandPass grit(1800.f, 0.7f);
    LowPass dirt(1200.f), falling(3500.f);
    Thump ground{60.f, 120.f, 0.02f, 0.06f};
    return finish("impact_earth", render(0.45f, [&](float t) {
        const float white = n.next();
        const float thud = ground(t);
        const float spray = falling(grains.uniform() > 0.985f ? grains.next() : 0.f) * decay(t, 0.12f);
        return thud + grit(white) * decay(t, 0.015f) * 2.f + dirt(white) * decay(t, 0.1f) * 0.8f +
               0.5f * spray;
    }), 0.85f, false);
}

// A sharp crack off stone and the whine of the bullet glancing away.
Clip makeImpactRock() {
    Noise n(31);
    BandPass ring(2500.f, 0.15f);
    HighPass chips(2000.f);
    float whine = 0.f;
    return finish("impact_rock", render(0.7f, [&](float t) {
        const float white = n.next();
        const float crack = white * decay(t, 0.003f) + ring(white) * decay(t, 0.02f) * 0.6f;
        whine += (3400.f - 1500.f * smoothstep(t / 0.6f)) * (1.f + 0.01f * std::sin(kTau * 31.f * t)) / kRateF;
        const float glance = 0.35f * std::sin(kTau * whine) * swell(t - 0.02f, 0.04f, 0.35f, 0.62f);
        const float grit = 0.25f * chips(white) * decay(t, 0.05f);
        return crack + glance + grit;
    }), 0.8f, false);
}

// A hollow knock into a trunk and a crackle of splinters.
Clip makeImpactWood() {
    Noise n(37), splinters(41);
    BandPass body(230.f, 0.08f), knot(640.f, 0.12f);
    HighPass crackle(2500.f);
    return finish("impact_wood", render(0.4f, [&](float t) {
        const float hit = n.next() * decay(t, 0.002f);
        const float knock = body(hit) * 3.f * decay(t, 0.07f) + knot(hit) * 2.f * decay(t, 0.035f);
        const float bits = splinters.uniform() > 0.97f ? crackle(splinters.next()) * decay(t, 0.06f) : 0.f;
        return knock + hit * 0.6f + 0.6f * bits;
    }), 0.8f, false);
}

} // namespace tg::synth
