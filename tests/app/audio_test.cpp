#include "app/audio/Mixer.h"
#include "app/audio/SoundSynth.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tg {
namespace {

// Built on first use and shared by the tests, so the clips are not synthesised again for each one.
// What one test asks of it stays with it for the next.
const SoundSynth& synth() {
    static const SoundSynth s;
    return s;
}

// Summed in double, so that a clip of many thousand samples loses little to rounding; an empty
// clip counts as 0 instead of dividing by zero.
float rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.f : float(std::sqrt(sum / double(s.size())));
}

// The average jump between neighbouring samples: {0, 0.2, 0.1} gives (0.2 + 0.1) / 2 = 0.15. Needs
// at least two samples, since it divides by size() - 1.
float meanStep(const std::vector<float>& s) {
    double sum = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) sum += std::fabs(s[i] - s[i - 1]);
    return float(sum / double(s.size() - 1));
}

// The clip holds its samples as 16-bit steps, so 0.3 comes back as 9830 / 32768, a little under
// 0.3. That is why tests mostly compare the output with the held sample and not with the number
// passed here.
Clip constantClip(float value, int samples) {
    Clip c;
    c.name = "test";
    c.assign(std::vector<float>(std::size_t(samples), value));
    return c;
}

/// Mixes in small blocks until the voice ends; the frame count it took, to block accuracy.
int framesUntilDone(Mixer& m, int id, int block, int limit) {
    // Two floats per frame, left then right.
    std::vector<float> out(std::size_t(2 * block));
    int frames = 0;
    // The limit ends the loop when a voice would not. The count is rounded up to whole blocks:
    // 44100 frames in blocks of 64 take 690 blocks and return 44160.
    while (m.isPlaying(id) && frames < limit) {
        m.mix(out.data(), block);
        frames += block;
    }
    return frames;
}

// ---------------------------------------------------------------- the clips

struct ClipCase {
    const char* name;
    // Both ends are allowed; the bounds are in seconds of the clip at its own rate, not at a
    // changed pitch.
    double minSeconds, maxSeconds;
    // The clip's rms has to be above this, which catches a clip that came out silent or nearly so.
    float minRms;
    bool loop;
};

// One row per clip the synth knows, each name once. A new clip needs a row here, or the count at
// the end of the first test fails.
const ClipCase kClips[] = {
    {"shot", 0.8, 2.5, 0.05f, false},         {"bolt", 0.3, 0.8, 0.02f, false},
    {"impact_flesh", 0.1, 0.6, 0.05f, false}, {"impact_earth", 0.1, 0.6, 0.05f, false},
    {"impact_rock", 0.2, 1.0, 0.05f, false},  {"impact_wood", 0.1, 0.6, 0.02f, false},
    {"deer", 0.4, 1.5, 0.1f, false},          {"snort", 0.2, 0.8, 0.03f, false},
    {"rustle", 0.4, 1.5, 0.03f, false},       {"roar", 1.2, 3.5, 0.1f, false},
    {"growl", 0.8, 2.5, 0.1f, false},         {"howl", 2.0, 5.0, 0.1f, false},
    {"pant", 0.8, 2.5, 0.03f, false},         {"death", 0.8, 2.5, 0.05f, false},
    {"paw", 0.1, 0.5, 0.03f, false},          {"hoof", 0.1, 0.5, 0.03f, false},
    {"step", 0.1, 0.4, 0.03f, false},         {"hurt", 0.2, 0.8, 0.05f, false},
    {"click", 0.02, 0.15, 0.03f, false},      {"click_zoom", 0.02, 0.15, 0.02f, false},
    {"click_ir", 0.1, 0.5, 0.02f, false},     {"warning", 0.15, 0.6, 0.1f, false},
    {"sting", 1.0, 4.0, 0.05f, false},        {"sting_complete", 3.0, 5.0, 0.05f, false},
    {"sting_gameover", 3.0, 5.0, 0.05f, false}, {"music", 4.0, 20.0, 0.05f, true},
    {"hunt_bed", 15.0, 40.0, 0.05f, true},    {"wind", 10.0, 30.0, 0.03f, true},
    {"wind_cold", 10.0, 30.0, 0.03f, true},   {"insects", 8.0, 30.0, 0.02f, true},
    {"water", 8.0, 30.0, 0.03f, true},        {"gust1", 2.0, 8.0, 0.03f, false},
    {"gust2", 2.0, 8.0, 0.03f, false},        {"gust3", 2.0, 8.0, 0.03f, false},
    {"bird1", 0.3, 1.5, 0.05f, false},        {"bird2", 0.3, 1.5, 0.05f, false},
    {"bird3", 0.3, 1.5, 0.05f, false},        {"bird4", 0.3, 1.5, 0.05f, false},
};

TEST(SoundSynth, EveryClipIsAudibleInRangeAndOfItsLength) {
    for (const ClipCase& k : kClips) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(synth().has(k.name));
        const Clip& c = synth().clip(k.name);
        EXPECT_FALSE(c.missing);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_EQ(c.loop, k.loop);
        EXPECT_GE(c.seconds(), k.minSeconds);
        EXPECT_LE(c.seconds(), k.maxSeconds);
        EXPECT_GT(rms(c.values()), k.minRms);
        // ASSERT leaves the whole test at the first bad sample, so one broken clip does not print
        // thousands of failures, but the clips after it go unchecked.
        for (float v : c.values()) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.f);
        }
    }
    // Every row was found above, so equal counts mean the synth has no clip that the table leaves
    // out.
    EXPECT_EQ(synth().names().size(), std::size(kClips));
}

TEST(SoundSynth, LoopsJoinWithoutAStep) {
    for (const ClipCase& k : kClips) {
        if (!k.loop) continue;
        const char* name = k.name;
        SCOPED_TRACE(name);
        const std::vector<float> s = synth().clip(name).values();
        // When a loop wraps, its first sample follows its last, so this difference is the jump
        // heard at the join.
        const float seam = std::fabs(s.front() - s.back());
        // The jump from the last sample to the first is no bigger than the clip's own steps.
        EXPECT_LT(seam, 0.05f);
        // Measured against the clip's own roughness: a mean step of 0.002 allows a seam of 0.009.
        // The added 1e-3 leaves room for very smooth clips, whose mean step is close to zero.
        EXPECT_LT(seam, 4.f * meanStep(s) + 1e-3f);
    }
}

TEST(SoundSynth, OneShotsStartAndEndQuietly) {
    for (const ClipCase& k : kClips) {
        if (k.loop) continue;
        SCOPED_TRACE(k.name);
        const std::vector<float> s = synth().clip(k.name).values();
        // A one-shot starts from silence and returns to it, so a first or last sample far from
        // zero would be heard as a click.
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST(SoundSynth, HitsAreLoudestAtTheirStart) {
    for (const char* name : {"shot", "impact_flesh", "impact_earth", "impact_rock", "impact_wood", "click", "step"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = synth().clip(name).values();
        // Compared by magnitude, as the peak may be a negative sample; of equal peaks the first is
        // taken.
        const auto loudest = std::max_element(s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        // 44100 * 6 / 100 = 2646 samples, which is 60 ms.
        EXPECT_LT(loudest - s.begin(), 44100 * 6 / 100);
    }
}

TEST(SoundSynth, SameSamplesEveryRun) {
    // A second synth made in the same process has to match the shared one sample for sample, so
    // the synthesis may not draw on random state or time that differs between the two.
    const SoundSynth other;
    for (const std::string& name : synth().names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(other.clip(name).samples, synth().clip(name).samples);
    }
}

TEST(SoundSynth, UnknownNameIsShortSilenceFlaggedAndLoggedOnce) {
    Log::setEcho(false);
    // Cleared so that only lines logged by the two calls below are counted. The name must be one
    // that no other test asks of the shared synth, or its one line could already have been spent.
    Log::clear();
    const Clip& c = synth().clip("trumpet");
    const Clip& again = synth().clip("trumpet");
    Log::setEcho(true);
    EXPECT_TRUE(c.missing);
    EXPECT_GT(c.samples.size(), 0u);
    EXPECT_LT(c.seconds(), 0.5);
    EXPECT_EQ(rms(c.values()), 0.f);
    EXPECT_EQ(&c, &again);
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("trumpet") != std::string::npos; }),
              1);
}

TEST(Clip, SamplesAreHeldToTheNearestStepAndClampedToFullScale) {
    // With 32768 steps to 1.0, 0.3 is 9830.4 and is held as 9830. 1.0 would be 32768, one more
    // than 16 bits can hold, so it becomes 32767, while -1.0 fits exactly.
    const struct {
        float value;
        std::int16_t held;
    } cases[] = {{0.f, 0},      {0.5f, 16384},      {-0.5f, -16384},   {1.f, 32767},     {-1.f, -32768},
                 {2.f, 32767},  {-7.f, -32768},     {1e-6f, 0},        {0.3f, 9830},     {-0.3f, -9830}};
    std::vector<float> values;
    for (const auto& k : cases) values.push_back(k.value);
    Clip c;
    c.assign(values);
    ASSERT_EQ(c.samples.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(c.samples[i], cases[i].held);
        // Rounding is off by at most half a step, but clamping can be off by more, so values at or
        // beyond full scale are left out.
        if (std::fabs(cases[i].value) < 1.f) {
            EXPECT_NEAR(c.at(i), cases[i].value, 0.5f / Clip::kUnit);
        }
    }
}

// ---------------------------------------------------------------- the mixer

TEST(Mixer, QuietVoicePassesUnchangedToBothSides) {
    std::vector<float> values;
    // The ramp tops out at 0.495, low enough for the limiter to leave it alone. The voice is given
    // no pan and so plays at full level on both sides, unlike one panned to 0, which gets
    // sqrt(0.5) on each.
    for (int i = 0; i < 100; ++i) values.push_back(0.5f * float(i) / 100.f);
    Clip ramp;
    ramp.assign(values);
    Mixer m;
    m.play(ramp);
    std::vector<float> out(200);
    m.mix(out.data(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], ramp.at(std::size_t(i)));
        EXPECT_FLOAT_EQ(out[2 * i + 1], ramp.at(std::size_t(i)));
    }
}

TEST(Mixer, GlobalVolumeZeroIsSilence) {
    Mixer m;
    m.play(synth().clip("shot"));
    m.play(synth().clip("music"), 1.f, 1.f, true);
    m.setMasterVolume(0.f);
    // Filled with ones, so the test also fails if mix() leaves the buffer untouched instead of
    // writing silence.
    std::vector<float> out(2 * 4096, 1.f);
    m.mix(out.data(), 4096);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.f; }));
}

TEST(Mixer, PitchScalesPlayingTime) {
    const Clip c = constantClip(0.3f, 44100);
    const struct {
        float pitch;
        int frames;
    } cases[] = {{1.f, 44100}, {2.f, 22050}, {0.5f, 88200}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.pitch);
        Mixer m;
        const int id = m.play(c, 1.f, k.pitch);
        const int frames = framesUntilDone(m, id, 64, 200000);
        // The voice may not end early, and may run over by at most the one block in which it ends.
        EXPECT_GE(frames, k.frames);
        EXPECT_LE(frames, k.frames + 64);
    }
}

TEST(Mixer, ZeroPitchHoldsTheVoiceSilently) {
    Mixer m;
    const Clip c = constantClip(0.5f, 100);
    const int id = m.play(c, 1.f, 0.f);
    std::vector<float> out(2 * 1000);
    m.mix(out.data(), 1000);
    EXPECT_TRUE(m.isPlaying(id));
    // A voice standing still on a sample of 0.5 would otherwise put out a constant 0.5; it has to
    // be silent and yet keep its place.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.f; }));
    m.setPitch(id, 1.f);
    m.mix(out.data(), 1000);
    // The clip resumes from its first sample at full level, and its 100 samples then run out
    // within this block.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FALSE(m.isPlaying(id));
}

TEST(Mixer, ManyLoudVoicesNeverClip) {
    Mixer m;
    std::vector<float> values;
    for (int i = 0; i < 441; ++i) values.push_back(i % 100 < 50 ? 1.f : -1.f);
    Clip square;
    square.assign(values);
    // Slightly different pitches make the square waves drift against each other, so the sum passes
    // through many levels and sudden jumps instead of one steady pattern.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) m.play(square, 1.f, 1.f + 0.01f * float(i), true);
    m.play(synth().clip("shot"), 1.f);
    std::vector<float> out(2 * 8192);
    m.mix(out.data(), 8192);
    float most = 0.f;
    for (float v : out) most = std::max(most, std::fabs(v));
    EXPECT_LT(most, 1.f);
    EXPECT_GT(most, 0.9f);  // loud stays loud: the limiter bends, it does not duck
}

TEST(Mixer, LimiterIsSmoothAndMonotonic) {
    float previous = Mixer::limit(0.f);
    for (float x = 0.001f; x < 50.f; x *= 1.05f) {
        const float y = Mixer::limit(x);
        // Equal neighbours are allowed: close to 1 the curve is so flat that two inputs can round
        // to the same float.
        EXPECT_GE(y, previous);
        EXPECT_LT(y, 1.f);
        EXPECT_FLOAT_EQ(Mixer::limit(-x), -y);
        previous = y;
    }
    EXPECT_FLOAT_EQ(Mixer::limit(0.6f), 0.6f);
}

TEST(Mixer, LoopKeepsPlayingOneShotEnds) {
    Mixer m;
    const Clip c = constantClip(0.2f, 500);
    const int loop = m.play(c, 1.f, 1.f, true);
    const int once = m.play(c, 1.f, 1.f, false);
    std::vector<float> out(2 * 2000);
    // 2000 frames are four rounds of the 500-sample loop, while the one-shot is done after the
    // first 500, so the last frame carries the loop alone.
    m.mix(out.data(), 2000);
    EXPECT_TRUE(m.isPlaying(loop));
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_FLOAT_EQ(out[2 * 1999], c.at(0));
    // A stop fades out within a few milliseconds rather than cutting with a click.
    m.stop(loop);
    // A stopped voice counts as not playing at once, although its fade is still to be mixed; its
    // slot is free again only when the fade is over, as the voice count below shows.
    EXPECT_FALSE(m.isPlaying(loop));
    m.mix(out.data(), 882);
    EXPECT_GT(out[0], 0.15f);
    EXPECT_EQ(out[2 * 881], 0.f);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, MutedVoiceStaysInStep) {
    std::vector<float> values;
    // Each sample's value tells its position (sample i is i / 2000), so the output shows exactly
    // how far the voice has moved.
    for (int i = 0; i < 1000; ++i) values.push_back(float(i) / 2000.f);
    Clip ramp;
    ramp.assign(values);
    Mixer m;
    const int id = m.play(ramp);
    std::vector<float> out(2 * 300);
    m.setMuted(id, true);
    m.mix(out.data(), 300);
    EXPECT_EQ(out[2 * 299], 0.f);
    m.setMuted(id, false);
    m.mix(out.data(), 300);
    // Unmuting glides up over a few milliseconds, then the voice is exactly where it would be.
    EXPECT_FLOAT_EQ(out[2 * 299], ramp.at(599));
    EXPECT_LT(out[0], ramp.at(300));
}

TEST(Mixer, VolumeAndPanShapeTheSides) {
    Mixer m;
    const Clip c = constantClip(0.4f, 2000);
    const int id = m.play(c, 0.5f);
    // Set before the voice is first mixed, so it applies from the first frame without a glide: 0.4
    // * 0.5 = 0.2 on the left and exactly nothing on the right.
    m.setPan(id, -1.f);
    std::vector<float> out(2 * 400);
    m.mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], c.at(0) * 0.5f);
    EXPECT_EQ(out[1], 0.f);
    m.setPan(id, 1.f);
    m.setVolume(id, 1.f);
    // Changes to a voice already heard glide over a few milliseconds, so a source moving
    // across never clicks; then they hold.
    m.mix(out.data(), 400);
    EXPECT_GT(out[0], 0.f);
    EXPECT_LT(out[1], 0.4f);
    EXPECT_EQ(out[2 * 399], 0.f);
    EXPECT_FLOAT_EQ(out[2 * 399 + 1], c.at(0));
    // Panned to the middle, each side carries the level's equal-power share.
    m.setPan(id, 0.f);
    m.mix(out.data(), 400);
    // 0.4 * 0.7071 is about 0.283 on each side.
    EXPECT_NEAR(out[2 * 399], c.at(0) * std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(out[2 * 399 + 1], c.at(0) * std::sqrt(0.5f), 1e-6f);
}

/// The loudest sample of the left side of `out`, from frame `from` on.
float peakFrom(const std::vector<float>& out, int from) {
    float most = 0.f;
    for (std::size_t i = std::size_t(2 * from); i < out.size(); i += 2) most = std::max(most, std::fabs(out[i]));
    return most;
}

TEST(Mixer, BusGainsAndADuckThatRecovers) {
    Mixer m;
    const Clip c = constantClip(0.4f, 441000);
    m.setBusGain(Bus::Ambience, 0.5f);
    Mixer::Start bed;
    bed.loop = true;
    bed.bus = Bus::Ambience;
    m.play(c, bed);
    std::vector<float> out(2 * 441);  // 10 ms blocks, as a device would pull
    m.mix(out.data(), 441);
    EXPECT_FLOAT_EQ(out[2 * 440], c.at(0) * 0.5f);
    // The shot: down within a few blocks, held, then back up over the release.
    m.duck(Bus::Ambience, 0.25f, 0.1f, 0.5f);
    // 80 ms, still inside the 0.1 s hold: 0.4 * 0.5 * 0.25 = 0.05, the duck multiplying the bus
    // gain and not replacing it.
    for (int i = 0; i < 8; ++i) m.mix(out.data(), 441);
    EXPECT_NEAR(out[2 * 440], 0.05f, 0.01f);
    // Another 700 ms goes past the hold and the 0.5 s release, so the gain is back at exactly 1.
    for (int i = 0; i < 70; ++i) m.mix(out.data(), 441);
    EXPECT_FLOAT_EQ(out[2 * 440], c.at(0) * 0.5f);
    EXPECT_FLOAT_EQ(m.duckGain(Bus::Ambience), 1.f);
    // Other buses never dip.
    m.duck(Bus::Ambience, 0.1f, 0.5f, 0.5f);
    const int shot = m.play(c, 0.3f);
    for (int i = 0; i < 10; ++i) m.mix(out.data(), 441);
    // The shot keeps its full 0.4 * 0.3 = 0.12 on its own bus, and the ducked bed adds 0.4 * 0.5 *
    // 0.1 = 0.02.
    EXPECT_NEAR(out[2 * 440], 0.4f * 0.3f + 0.02f, 0.005f);
    m.stop(shot);
}

TEST(Mixer, LimiterHoldsPeaksUnderTheCeilingAndLetsGo) {
    Mixer m;
    const Clip loud = constantClip(1.f, 4410);
    for (int i = 0; i < 3; ++i) m.play(loud);  // a sum of 3
    std::vector<float> out(2 * 4410);
    m.mix(out.data(), 4410);
    // Counted from frame 0, so the limiter may not let even the first loud frames through while it
    // reacts.
    EXPECT_LE(peakFrom(out, 0), Mixer::kCeiling + 1e-4f);
    EXPECT_GT(peakFrom(out, 4000), 0.9f);
    // A second later a quiet sound passes untouched.
    std::vector<float> gap(2 * 44100);
    m.mix(gap.data(), 44100);
    const Clip quiet = constantClip(0.3f, 100);
    m.play(quiet);
    m.mix(out.data(), 100);
    // If the limiter were still holding the earlier sum of 3 down, this would come out at about a
    // third of its level.
    EXPECT_FLOAT_EQ(out[2 * 50], quiet.at(0));
}

TEST(Mixer, DelayedStartAndStartingPartWay) {
    std::vector<float> values;
    for (int i = 0; i < 44100; ++i) values.push_back(float(i) / 88200.f);
    Clip ramp;
    ramp.assign(values);
    Mixer m;
    Mixer::Start later;
    later.delay = 0.01f;
    const int id = m.play(ramp, later);
    std::vector<float> out(2 * 1000);
    m.mix(out.data(), 1000);
    EXPECT_TRUE(m.isPlaying(id));
    // 0.01 s is 441 frames of silence. The next check looks ten frames further on, because the
    // ramp's own first sample is zero and would prove nothing.
    EXPECT_EQ(peakFrom(std::vector<float>(out.begin(), out.begin() + 2 * 441), 0), 0.f);
    EXPECT_FLOAT_EQ(out[2 * (441 + 10)], ramp.at(10));
    // The voices have to go at once, without a fade: the first ramp has reached sample 559, and
    // its 0.006 would otherwise be added to the frame checked below.
    m.stopAll();
    Mixer::Start partWay;
    // In seconds: 0.5 * 44100 = sample 22050, where the ramp stands at 0.25.
    partWay.from = 0.5f;
    m.play(ramp, partWay);
    m.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], ramp.at(22050));
}

TEST(Mixer, LowPassDullsHighNotesAndSparesLowOnes) {
    const auto level = [](float hz, float cutoff) {
        std::vector<float> values;
        for (int i = 0; i < 8820; ++i) values.push_back(0.5f * std::sin(6.2831853f * hz * float(i) / 44100.f));
        Clip tone;
        tone.assign(values);
        Mixer m;
        const int id = m.play(tone);
        m.setLowPass(id, cutoff);
        std::vector<float> out(2 * 8820);
        m.mix(out.data(), 8820);
        std::vector<float> left;
        // The first 2000 frames, about 45 ms, are left out so that the filter's settling does not
        // colour the level.
        for (std::size_t i = 2 * 2000; i < out.size(); i += 2) left.push_back(out[i]);
        return rms(left);
    };
    EXPECT_LT(level(8000.f, 1000.f), level(8000.f, Mixer::kNoFilterHz) / 4.f);  // more than 12 dB down
    EXPECT_GT(level(100.f, 1000.f), level(100.f, Mixer::kNoFilterHz) * 0.95f);
}

TEST(Mixer, StopFadesWithoutAStep) {
    Mixer m;
    const Clip c = constantClip(0.8f, 44100);
    const int id = m.play(c);
    std::vector<float> out(2 * 1000);
    m.mix(out.data(), 1000);
    m.stop(id);
    m.mix(out.data(), 1000);
    // The buffer has been overwritten, so the step from the block before is taken from the 0.8 the
    // voice was holding.
    float biggest = std::fabs(out[0] - 0.8f);
    for (std::size_t i = 2; i < out.size(); i += 2) biggest = std::max(biggest, std::fabs(out[i] - out[i - 2]));
    // Falling from 0.8 in steps under 0.01 takes more than 80 frames, so a cut or a very short
    // fade fails.
    EXPECT_LT(biggest, 0.01f);
    EXPECT_EQ(out[2 * 999], 0.f);
}

TEST(Mixer, FullMixerStealsTheOldestOneShotAndKeepsLoops) {
    Mixer m;
    const Clip c = constantClip(0.01f, 1000);
    const int music = m.play(c, 1.f, 1.f, true);
    const int oldest = m.play(c);
    const int second = m.play(c);
    // Starts at 3 because three voices are already playing; after this every slot is taken.
    for (int i = 3; i < Mixer::kMaxVoices; ++i) m.play(c);
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices);
    const int newest = m.play(c);
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices);
    // The loop started before all the others, so age alone would have picked it.
    EXPECT_TRUE(m.isPlaying(music));
    EXPECT_FALSE(m.isPlaying(oldest));
    EXPECT_TRUE(m.isPlaying(second));
    EXPECT_TRUE(m.isPlaying(newest));
}

TEST(Mixer, EmptyClipAndUnknownIdsAreHarmless) {
    Mixer m;
    // No voice is started for a clip without samples, and 0 is the id that says so.
    EXPECT_EQ(m.play(Clip{}), 0);
    // This mixer has handed out no such id; the calls must pass without effect, as they would for
    // a voice that has already ended.
    m.stop(42);
    m.setVolume(42, 1.f);
    m.setPitch(42, 2.f);
    EXPECT_FALSE(m.isPlaying(42));
    std::vector<float> out(2 * 16, 1.f);
    m.mix(out.data(), 16);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.f; }));
}

} // namespace
} // namespace tg
