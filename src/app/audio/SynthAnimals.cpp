// The animals: the deer's calls, snorts and the rustle of grass as they move; the predators'
// roars, growls, howls and panting; the cry of a dying animal; the sound of their feet.

#include "app/audio/SynthClips.h"
#include "app/audio/SynthKit.h"

namespace tg::synth {

namespace {

/// One foot coming down: a soft low thump and what is under the foot. Each foot is a step of
/// its own, put down when the drawn foot lands.
std::vector<float> footfall(float seconds, float thumpHz, float thumpTau, float tapHz, float tapGain, std::uint32_t seed) {
    Noise n(seed);
    LowPass grass(1600.f);
    BandPass tap(tapHz, 0.5f);
    return render(seconds, [&](float t) {
        const float white = n.next();
        const float under = grass(white), hard = tap(white);
        return ping(t, thumpHz, thumpTau) + 0.8f * under * attackDecay(t, 0.004f, 0.035f) +
               tapGain * hard * decay(t, 0.006f);
    });
}

} // namespace

// A nasal bleat that falls in pitch.
Clip makeDeer() {
    return finish("deer", voiced({
        .seconds = 0.9f,
        .pitch = [](float t, float) { return 520.f + 200.f * decay(t, 0.25f); },
        .harmonics = 6, .rolloff = 0.8f,
        .formantHz = 1300.f, .formantDamping = 0.5f, .formantMix = 1.5f, .dryMix = 0.5f,
        .breathHz = 2200.f, .breathDamping = 0.8f, .breathMix = 0.08f,
        .drive = 0.f, .attack = 0.05f, .release = 0.35f,
        .vibratoHz = 7.f, .vibratoDepth = 0.012f, .seed = 31,
    }), 0.85f, false);
}

// Air forced out through the nose: the deer's warning.
Clip makeSnort() {
    Noise n(33);
    BandPass nose(900.f, 0.35f), hiss(2600.f, 0.6f);
    return finish("snort", render(0.45f, [&](float t) {
        const float white = n.next();
        const float flutter = 0.7f + 0.3f * std::sin(kTau * 38.f * t);
        return (1.6f * nose(white) + 0.6f * hiss(white)) * flutter * attackDecay(t, 0.012f, 0.09f);
    }), 0.7f, false);
}

// Dry grass and leaves brushed aside: crackles thickening and thinning again.
Clip makeRustle() {
    Noise n(35), grains(39);
    HighPass leaves(1400.f);
    LowPass soft(6000.f);
    const float length = 0.85f;
    return finish("rustle", render(length, [&](float t) {
        const float density = swell(t, 0.25f, 0.4f, length);
        const float crackle = grains.uniform() < 0.02f + 0.1f * density ? grains.next() : 0.f;
        return soft(leaves(0.06f * n.next() * density + crackle * density));
    }), 0.6f, false);
}

// Rough low voice with a breathy formant, swelling and fading.
Clip makeRoar() {
    return finish("roar", voiced({
        .seconds = 2.2f,
        .pitch = [](float t, float length) { return 90.f + 35.f * std::sin(kPi * t / length); },
        .harmonics = 12,
        .roughRate = 27.f, .roughDepth = 0.6f,
        .formantHz = 620.f, .formantDamping = 0.6f, .formantMix = 1.2f, .dryMix = 0.4f,
        .breathHz = 900.f, .breathDamping = 0.5f, .breathMix = 0.5f,
        .drive = 2.f, .attack = 0.25f, .release = 0.8f, .seed = 41,
    }), 0.9f, false);
}

// Low pulsing rumble.
Clip makeGrowl() {
    return finish("growl", voiced({
        .seconds = 1.5f,
        .pitch = [](float t, float) { return 68.f + 10.f * std::sin(kTau * 1.3f * t); },
        .harmonics = 10, .rolloff = 0.9f,
        .roughRate = 23.f, .roughDepth = 0.65f,
        .formantHz = 420.f, .formantDamping = 1.2f, .formantMix = 1.f, .dryMix = 0.5f,
        .breathHz = 500.f, .breathDamping = 1.f, .breathMix = 0.6f,
        .drive = 1.5f, .attack = 0.15f, .release = 0.4f, .seed = 43,
    }), 0.9f, false);
}

// A long, pure rising-and-falling tone with a slow vibrato.
Clip makeHowl() {
    return finish("howl", voiced({
        .seconds = 3.f,
        .pitch = [](float t, float) {
            return 380.f + 240.f * smoothstep(t / 0.5f) - 190.f * smoothstep((t - 2.2f) / 0.8f);
        },
        .harmonics = 3, .rolloff = 1.6f,
        .formantMix = 0.f, .dryMix = 1.f,
        .breathHz = 1500.f, .breathMix = 0.05f,
        .drive = 0.f, .attack = 0.3f, .release = 0.6f,
        .vibratoHz = 5.f, .vibratoDepth = 0.015f, .seed = 47,
    }), 0.8f, false);
}

// A big cat or a wolf breathing hard after a run: short huffs out, softer draws in.
Clip makePant() {
    Noise n(49);
    BandPass out(850.f, 0.5f), in(1500.f, 0.7f);
    const float length = 1.7f, breath = 0.34f;
    float phase = 0.f;
    return finish("pant", render(length, [&](float t) {
        const float inBreath = std::fmod(t, breath);
        const int count = int(t / breath);
        const float last = count >= int(length / breath) - 1 ? 0.f : 1.f;  // the last breath only goes out
        const float white = n.next();
        phase += 95.f / kRateF;
        const float huff = (1.4f * out(white) + 0.15f * std::sin(kTau * phase)) * swell(inBreath, 0.02f, 0.09f, 0.14f);
        const float draw = 0.6f * in(white) * swell(inBreath - 0.17f, 0.04f, 0.08f, 0.14f) * last;
        return huff + draw;
    }), 0.6f, false);
}

// A cry that falls away, then the body hitting the ground.
Clip makeDeath() {
    std::vector<float> s = voiced({
        .seconds = 0.9f,
        .pitch = [](float t, float) { return 110.f + 320.f * decay(t, 0.45f); },
        .harmonics = 8,
        .roughRate = 31.f, .roughDepth = 0.4f,
        .formantHz = 800.f, .formantMix = 1.f,
        .drive = 1.5f, .attack = 0.03f, .release = 0.4f, .seed = 53,
    });
    s.resize(samplesFor(1.6f));
    Noise n(59);
    LowPass ground(300.f);
    addAt(s, render(0.6f, [&](float dt) {
        return ping(dt, 70.f, 0.08f) + 3.f * ground(n.next()) * decay(dt, 0.05f);
    }), 1.f, 0.8f);
    return finish("death", std::move(s), 0.9f, false);
}

// Padded feet on grass: a lion's or a wolf's (a bear's, lower).
Clip makePaw() { return finish("paw", footfall(0.2f, 62.f, 0.03f, 900.f, 0.3f, 61), 0.7f, false); }

// Hooves: a harder tap in the grass.
Clip makeHoof() { return finish("hoof", footfall(0.17f, 105.f, 0.02f, 1250.f, 1.2f, 63), 0.7f, false); }

} // namespace tg::synth
