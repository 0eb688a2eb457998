#include "app/audio/Mixer.h"
#include "app/audio/SoundSynth.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tg {
namespace {

const SoundSynth& synth() {
    static const SoundSynth s;
    return s;
}

float rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.f : float(std::sqrt(sum / double(s.size())));
}

float meanStep(const std::vector<float>& s) {
    double sum = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) sum += std::fabs(s[i] - s[i - 1]);
    return float(sum / double(s.size() - 1));
}

Clip constantClip(float value, int samples) {
    Clip c;
    c.name = "test";
    c.samples.assign(std::size_t(samples), value);
    return c;
}

/// Mixes in small blocks until the voice ends; the frame count it took, to block accuracy.
int framesUntilDone(Mixer& m, int id, int block, int limit) {
    std::vector<float> out(std::size_t(2 * block));
    int frames = 0;
    while (m.isPlaying(id) && frames < limit) {
        m.mix(out.data(), block);
        frames += block;
    }
    return frames;
}

// ---------------------------------------------------------------- the clips

struct ClipCase {
    const char* name;
    double minSeconds, maxSeconds;
    float minRms;
    bool loop;
};

const ClipCase kClips[] = {
    {"shot", 0.8, 2.5, 0.05f, false},   {"impact", 0.1, 0.6, 0.05f, false},  {"deer", 0.4, 1.5, 0.1f, false},
    {"roar", 1.2, 3.5, 0.1f, false},    {"growl", 0.8, 2.5, 0.1f, false},    {"howl", 2.0, 5.0, 0.1f, false},
    {"death", 0.8, 2.5, 0.05f, false},  {"step", 0.1, 0.4, 0.03f, false},    {"hurt", 0.2, 0.8, 0.05f, false},
    {"click", 0.02, 0.15, 0.03f, false}, {"warning", 0.15, 0.6, 0.1f, false}, {"sting", 1.0, 4.0, 0.05f, false},
    {"music", 4.0, 20.0, 0.05f, true},  {"forest", 5.0, 30.0, 0.05f, true},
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
        EXPECT_GT(rms(c.samples), k.minRms);
        for (float v : c.samples) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.f);
        }
    }
    EXPECT_EQ(synth().names().size(), std::size(kClips));
}

TEST(SoundSynth, LoopsJoinWithoutAStep) {
    for (const char* name : {"music", "forest"}) {
        SCOPED_TRACE(name);
        const std::vector<float>& s = synth().clip(name).samples;
        const float seam = std::fabs(s.front() - s.back());
        // The jump from the last sample to the first is no bigger than the clip's own steps.
        EXPECT_LT(seam, 0.05f);
        EXPECT_LT(seam, 4.f * meanStep(s) + 1e-3f);
    }
}

TEST(SoundSynth, OneShotsStartAndEndQuietly) {
    for (const ClipCase& k : kClips) {
        if (k.loop) continue;
        SCOPED_TRACE(k.name);
        const std::vector<float>& s = synth().clip(k.name).samples;
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST(SoundSynth, HitsAreLoudestAtTheirStart) {
    for (const char* name : {"shot", "impact", "click", "step"}) {
        SCOPED_TRACE(name);
        const std::vector<float>& s = synth().clip(name).samples;
        const auto loudest = std::max_element(s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_LT(loudest - s.begin(), 44100 * 6 / 100);
    }
}

TEST(SoundSynth, SameSamplesEveryRun) {
    const SoundSynth other;
    for (const std::string& name : synth().names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(other.clip(name).samples, synth().clip(name).samples);
    }
}

TEST(SoundSynth, UnknownNameIsShortSilenceFlaggedAndLoggedOnce) {
    Log::setEcho(false);
    Log::clear();
    const Clip& c = synth().clip("trumpet");
    const Clip& again = synth().clip("trumpet");
    Log::setEcho(true);
    EXPECT_TRUE(c.missing);
    EXPECT_GT(c.samples.size(), 0u);
    EXPECT_LT(c.seconds(), 0.5);
    EXPECT_EQ(rms(c.samples), 0.f);
    EXPECT_EQ(&c, &again);
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("trumpet") != std::string::npos; }),
              1);
}

// ---------------------------------------------------------------- the mixer

TEST(Mixer, QuietVoicePassesUnchangedToBothSides) {
    Clip ramp;
    for (int i = 0; i < 100; ++i) ramp.samples.push_back(0.5f * float(i) / 100.f);
    Mixer m;
    m.play(ramp);
    std::vector<float> out(200);
    m.mix(out.data(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], ramp.samples[i]);
        EXPECT_FLOAT_EQ(out[2 * i + 1], ramp.samples[i]);
    }
}

TEST(Mixer, GlobalVolumeZeroIsSilence) {
    Mixer m;
    m.play(synth().clip("shot"));
    m.play(synth().clip("music"), 1.f, 1.f, true);
    m.setMasterVolume(0.f);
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
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.f; }));
    m.setPitch(id, 1.f);
    m.mix(out.data(), 1000);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FALSE(m.isPlaying(id));
}

TEST(Mixer, ManyLoudVoicesNeverClip) {
    Mixer m;
    Clip square;
    for (int i = 0; i < 441; ++i) square.samples.push_back(i % 100 < 50 ? 1.f : -1.f);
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
    m.mix(out.data(), 2000);
    EXPECT_TRUE(m.isPlaying(loop));
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_FLOAT_EQ(out[2 * 1999], 0.2f);
    m.stop(loop);
    m.mix(out.data(), 10);
    EXPECT_EQ(out[0], 0.f);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, MutedVoiceStaysInStep) {
    Clip ramp;
    for (int i = 0; i < 1000; ++i) ramp.samples.push_back(float(i) / 2000.f);
    Mixer m;
    const int id = m.play(ramp);
    std::vector<float> out(2 * 300);
    m.setMuted(id, true);
    m.mix(out.data(), 300);
    EXPECT_EQ(out[2 * 299], 0.f);
    m.setMuted(id, false);
    m.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], ramp.samples[300]);
}

TEST(Mixer, VolumeAndPanShapeTheSides) {
    Mixer m;
    const Clip c = constantClip(0.4f, 100);
    const int id = m.play(c, 0.5f);
    m.setPan(id, -1.f);
    std::vector<float> out(2 * 10);
    m.mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_EQ(out[1], 0.f);
    m.setPan(id, 1.f);
    m.setVolume(id, 1.f);
    m.mix(out.data(), 10);
    EXPECT_EQ(out[0], 0.f);
    EXPECT_FLOAT_EQ(out[1], 0.4f);
}

TEST(Mixer, FullMixerStealsTheOldestOneShotAndKeepsLoops) {
    Mixer m;
    const Clip c = constantClip(0.01f, 1000);
    const int music = m.play(c, 1.f, 1.f, true);
    const int oldest = m.play(c);
    const int second = m.play(c);
    for (int i = 3; i < Mixer::kMaxVoices; ++i) m.play(c);
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices);
    const int newest = m.play(c);
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices);
    EXPECT_TRUE(m.isPlaying(music));
    EXPECT_FALSE(m.isPlaying(oldest));
    EXPECT_TRUE(m.isPlaying(second));
    EXPECT_TRUE(m.isPlaying(newest));
}

TEST(Mixer, EmptyClipAndUnknownIdsAreHarmless) {
    Mixer m;
    EXPECT_EQ(m.play(Clip{}), 0);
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
