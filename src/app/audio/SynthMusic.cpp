// Music and the game's moments: the menu's tune, the quiet bed under a hunt, the splash's
// bells and the short stings of a mission won or lost.

#include "app/audio/SynthClips.h"
#include "app/audio/SynthKit.h"

#include <map>

namespace tg::synth {

namespace {

// One plucked note: a few harmonics, the high ones dying first, like a soft nylon string.
std::vector<float> pluck(float hz, int harmonics, float sustain, float seconds) {
    const Harmonics tone(harmonics, 1.6f);
    float level[Harmonics::kMost], fall[Harmonics::kMost];
    for (int k = 0; k < tone.count; ++k) {
        level[k] = 1.f;
        fall[k] = std::exp(-(1.f + 0.6f * float(k + 1)) / sustain / kRateF);
    }
    return render(seconds, [&](float t) {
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
        return v * std::min(1.f, t / 0.004f);
    });
}

/// A struck bell: a few inharmonic partials, the high ones dying first.
float bell(float t, float hz, float decay) {
    static constexpr float kPartials[][2] = {{1.f, 1.f}, {2.f, 0.5f}, {2.76f, 0.35f}, {5.4f, 0.15f}};
    if (t < 0.f) return 0.f;
    float sum = 0.f;
    for (const auto& p : kPartials) sum += p[1] * std::sin(kTau * hz * p[0] * t) * attackDecay(t, 0.003f, decay / std::sqrt(p[0]));
    return sum;
}

/// A soft held chord: each note a sine with a little second and third harmonic.
float pad(float t, const float* notes, int count) {
    float sum = 0.f;
    for (int k = 0; k < count; ++k) {
        const float p = kTau * midiToHz(notes[k]) * t;
        sum += std::sin(p) + 0.2f * std::sin(2.f * p) + 0.08f * std::sin(3.f * p);
    }
    return sum / float(count);
}

/// A frequency near `hz` that makes whole cycles in `seconds`, so a loop of that length joins.
float loopable(float hz, float seconds) { return std::round(hz * seconds) / seconds; }

} // namespace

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
        if (it == plucked.end())
            it = plucked.emplace(midi, pluck(midiToHz(float(midi)), harmonics, sustain, noteLength)).first;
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
    return finish("music", std::move(s), 0.55f, true);
}

// Under a hunt: a low open fifth breathing slowly, and now and then a single far note.
Clip makeHuntBed() {
    const float loopSeconds = 24.f;
    const std::size_t loopLength = samplesFor(loopSeconds);
    const float drone[3] = {loopable(midiToHz(38.f), loopSeconds), loopable(midiToHz(45.f), loopSeconds),
                            loopable(midiToHz(53.f), loopSeconds)};
    std::vector<float> s = render(loopSeconds, [&](float t) {
        const float breathe = 0.75f + 0.25f * std::sin(kTau * t / 8.f);
        const float third = 0.5f + 0.5f * std::sin(kTau * t / 12.f + 1.f);
        return breathe * (std::sin(kTau * drone[0] * t) + 0.6f * std::sin(kTau * drone[1] * t)) +
               0.25f * third * std::sin(kTau * drone[2] * t);
    });
    s.resize(loopLength + samplesFor(4.f));
    const struct {
        float at;
        int midi;
    } notes[] = {{2.f, 69}, {8.5f, 65}, {14.f, 72}, {19.5f, 62}};
    for (const auto& n : notes) addAt(s, pluck(midiToHz(float(n.midi)), 4, 2.5f, 4.f), n.at, 0.35f);
    wrapTail(s, loopLength);
    return finish("hunt_bed", std::move(s), 0.5f, true);
}

// A rising bell arpeggio over a low pad, for the splash.
Clip makeSting() {
    const float length = 2.4f;
    const int notes[] = {72, 76, 79, 84};
    return finish("sting", render(length, [&](float t) {
        float bells = 0.f;
        for (int k = 0; k < 4; ++k) bells += bell(t - 0.09f * float(k), midiToHz(float(notes[k])), 0.9f);
        const float low = std::sin(kTau * midiToHz(48.f) * t) * swell(t, 0.3f, 1.2f, length);
        return 0.4f * bells + 0.5f * low;
    }), 0.8f, false);
}

// The mission won: a bright rising figure that settles on a warm major chord and rings out.
Clip makeCompleteSting() {
    const float length = 3.8f;
    const int notes[] = {67, 72, 76, 79, 84};
    const float chord[] = {48.f, 55.f, 64.f, 67.f};
    return finish("sting_complete", render(length, [&](float t) {
        float bells = 0.f;
        for (int k = 0; k < 5; ++k) bells += bell(t - 0.12f * float(k), midiToHz(float(notes[k])), k == 4 ? 1.6f : 1.f);
        const float warm = pad(t, chord, 4) * swell(t - 0.3f, 0.4f, 1.8f, length - 0.3f);
        const float drum = ping(t, 55.f, 0.25f);
        return 0.35f * bells + 0.45f * warm + 0.4f * drum;
    }), 0.75f, false);
}

// The mission lost: three slow falling notes over a low minor drone that fades.
Clip makeGameOverSting() {
    const float length = 3.4f;
    const float notes[] = {69.f, 65.f, 62.f};
    const float drone[] = {38.f, 45.f, 53.f};
    const Harmonics horn(6, 1.5f);
    float phase[3] = {};
    LowPass mellow(1400.f);
    return finish("sting_gameover", render(length, [&](float t) {
        float tune = 0.f;
        for (int k = 0; k < 3; ++k) {
            const float u = t - 0.45f * float(k);
            phase[k] += midiToHz(notes[k]) / kRateF;
            if (u < 0.f) continue;
            tune += harmonicTone(phase[k], horn) * swell(u, 0.06f, k == 2 ? 1.6f : 0.3f, k == 2 ? 2.4f : 0.6f);
        }
        const float low = pad(t, drone, 3) * swell(t, 0.5f, 1.6f, length);
        return 0.5f * mellow(tune) + 0.5f * low;
    }), 0.7f, false);
}

} // namespace tg::synth
