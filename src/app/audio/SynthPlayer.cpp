// The hunter's own sounds and the interface: boots in the grass, the grunt of a hit, the
// menu's click, the scope's zoom detent, the infrared sight switching, the countdown's beep.

#include "app/audio/SynthClips.h"
#include "app/audio/SynthKit.h"

namespace tg::synth {

// Two crunches of dry grass and soil under a boot.
Clip makeStep() {
    Noise n(61), grains(67);
    LowPass crunch(2500.f);
    return finish("step", render(0.22f, [&](float t) {
        const float grain = grains.uniform() > 0.6f ? 1.f : 0.3f;
        const float env = attackDecay(t, 0.003f, 0.03f) + 0.6f * attackDecay(t - 0.045f, 0.003f, 0.035f);
        return crunch(n.next() * grain) * env + 0.4f * ping(t, 90.f, 0.03f);
    }), 0.7f, false);
}

// A pushed-out grunt with a knock.
Clip makeHurt() {
    std::vector<float> s = voiced({
        .seconds = 0.5f,
        .pitch = [](float t, float length) { return 180.f - 70.f * t / length; },
        .harmonics = 8,
        .formantHz = 700.f, .formantDamping = 0.5f, .formantMix = 1.2f, .dryMix = 0.3f,
        .drive = 1.5f, .attack = 0.02f, .release = 0.35f,
    });
    addAt(s, render(0.2f, [](float t) { return 0.6f * ping(t, 80.f, 0.05f); }), 0.f, 1.f);
    return finish("hurt", std::move(s), 0.9f, false);
}

Clip makeClick() {
    Noise n(71);
    return finish("click", render(0.06f, [&](float t) {
        return ping(t, 1800.f, 0.006f) + 0.5f * n.next() * decay(t, 0.002f);
    }), 0.6f, false);
}

// The scope's ring turning one detent: two tiny ticks of a spring catch.
Clip makeZoomClick() {
    Noise n(73);
    HighPass tick(3000.f);
    return finish("click_zoom", render(0.07f, [&](float t) {
        const float first = attackDecay(t, 0.0003f, 0.0012f), second = 0.6f * attackDecay(t - 0.018f, 0.0003f, 0.0015f);
        return tick(n.next()) * (first + second) + 0.4f * ping(t, 4200.f, 0.004f);
    }), 0.5f, false);
}

// The infrared sight: a switch, then the faint rising whine of its tube warming.
Clip makeInfraredClick() {
    Noise n(79);
    HighPass snap(2000.f);
    float phase = 0.f;
    const float length = 0.32f;
    return finish("click_ir", render(length, [&](float t) {
        const float click = snap(n.next()) * decay(t, 0.002f) + 0.5f * ping(t, 2600.f, 0.006f);
        phase += (5200.f + 2600.f * smoothstep((t - 0.03f) / 0.25f)) / kRateF;
        const float whine = 0.06f * std::sin(kTau * phase) * swell(t - 0.03f, 0.08f, 0.12f, length - 0.03f);
        return click + whine;
    }), 0.5f, false);
}

// A soft square beep for the last seconds of the countdown.
Clip makeWarning() {
    return finish("warning", render(0.3f, [](float t) {
        const float p = kTau * 880.f * t;
        const float tone = std::sin(p) + 0.3f * std::sin(3.f * p) + 0.15f * std::sin(5.f * p);
        return tone * swell(t, 0.005f, 0.08f, 0.28f);
    }), 0.6f, false);
}

} // namespace tg::synth
