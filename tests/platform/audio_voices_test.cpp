// The world's own sounds as the game asks for them: animals that call now and then, feet that
// step at the pace of their gait, a clip played once at a point. Headless at a fixed frame time:
// what reaches the audio bus is what is checked.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Footsteps.h"
#include "platform/audio/RandomVoice.h"
#include "platform/audio/SurfaceSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace tg {
namespace {

constexpr float kFrame = 1.f / 60.f;

class AudioVoices : public ::testing::Test {
protected:
    Engine engine{EngineConfig{}};

    void SetUp() override {
        Log::setEcho(false);
        engine.newEmptyScene("voices");
    }
    void TearDown() override { Log::setEcho(true); }

    SceneObject* animal(const std::string& name) {
        SceneObject* o = engine.createObject(name);
        o->add<AudioSource>();
        return o;
    }
    void seconds(float s) {
        for (int i = 0; i < int(std::lround(s / kFrame)); ++i) engine.runFrame(kFrame);
    }
    /// The one-shots asked for by the object at `path`: game time and clip.
    std::vector<std::pair<double, std::string>> calls(const std::string& path) {
        std::vector<std::pair<double, std::string>> out;
        for (const AudioEvent& e : engine.service<AudioBus>().history)
            if (e.objectPath == path && e.kind == AudioEvent::Kind::OneShot)
                out.push_back({double(e.frame) * kFrame, e.clip});
        return out;
    }
};

TEST_F(AudioVoices, AnAnimalCallsAtRandomWithinItsIntervalsAndNotInStepWithItsHerd) {
    auto* first = animal("Deer")->add<RandomVoice>();
    first->clips = {"deer", "rustle", "snort"};
    first->minInterval = 2.f;
    first->maxInterval = 4.f;
    auto* second = animal("Deer")->add<RandomVoice>();  // a copy of the same template, same name
    second->clips = first->clips;
    second->minInterval = 2.f;
    second->maxInterval = 4.f;
    seconds(120.f);
    const auto a = calls("/Deer");  // both share the path: split them by whose source asked
    std::vector<double> mine, theirs;
    std::set<std::string> clips;
    for (const AudioEvent& e : engine.service<AudioBus>().history) {
        if (e.kind != AudioEvent::Kind::OneShot) continue;
        (e.source.get() == first->object().get<AudioSource>() ? mine : theirs).push_back(double(e.frame) * kFrame);
        clips.insert(e.clip);
    }
    ASSERT_GE(mine.size(), 25u);
    EXPECT_LE(mine.size(), 61u);
    EXPECT_LE(mine.front(), 4.0 + kFrame);
    for (std::size_t i = 1; i < mine.size(); ++i) {
        EXPECT_GE(mine[i] - mine[i - 1], 2.0 - 2 * kFrame);
        EXPECT_LE(mine[i] - mine[i - 1], 4.0 + 2 * kFrame);
    }
    EXPECT_EQ(clips, (std::set<std::string>{"deer", "rustle", "snort"}));
    EXPECT_NE(mine.front(), theirs.front());
    EXPECT_EQ(a.size(), mine.size() + theirs.size());
}

TEST_F(AudioVoices, AnimalsCallOnlyWhileTheGameRunsAndNeverMoveTheGamesRandomNumbers) {
    Random::seed(5);
    const float expected[3] = {Random::value(), Random::value(), Random::value()};
    Random::seed(5);
    auto* voice = animal("Lion")->add<RandomVoice>();
    voice->clips = {"growl"};
    voice->minInterval = voice->maxInterval = 0.5f;
    seconds(3.f);
    const std::size_t heard = calls("/Lion").size();
    EXPECT_GE(heard, 5u);
    for (float want : expected) EXPECT_EQ(Random::value(), want);
    engine.time().timeScale = 0.f;  // paused
    seconds(3.f);
    EXPECT_EQ(calls("/Lion").size(), heard);
    engine.time().timeScale = 1.f;
    voice->object().setActive(false);
    seconds(3.f);
    EXPECT_EQ(calls("/Lion").size(), heard);
}

TEST_F(AudioVoices, FeetStepOnceAStrideAtThePaceOfTheGait) {
    const struct {
        const char* what;
        Vec3 velocity;  // metres a second
        float steps;    // expected over 10 s, give or take one
    } cases[] = {
        {"walking", Vec3(1, 0, 0), 10.f / 1.f},      // walk stride 1 m (a little longer at 1 m/s)
        {"running", Vec3(0, 0, 8), 80.f / 2.5f},     // the run stride from 8 m/s (run speed) on
        {"standing", Vec3(0), 0.f},
        {"falling", Vec3(0, -5, 0), 0.f},            // rising and falling are no steps
        {"creeping", Vec3(0.1f, 0, 0), 0.f},         // slower than walking
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        engine.newEmptyScene("feet");
        SceneObject* o = animal("Wolf");
        auto* feet = o->add<Footsteps>();
        feet->clips = {"paw"};
        feet->walkStride = 0.9f;
        feet->runStride = 2.5f;
        feet->runSpeed = 8.f;
        engine.runFrame(kFrame);
        for (int i = 0; i < 600; ++i) {
            o->setPosition(o->position() + k.velocity * kFrame);
            engine.runFrame(kFrame);
        }
        // At 1 m/s the stride is 0.9 + 1.6 / 8: about 1.1 m.
        const float want = std::string(k.what) == "walking" ? 10.f / (0.9f + 1.6f / 8.f) : k.steps;
        EXPECT_NEAR(float(feet->steps()), want, 1.5f);
    }
}

TEST_F(AudioVoices, RunningFeetAreLouderAndAJumpOfTheObjectIsNoStep) {
    SceneObject* o = animal("Lion");
    auto* feet = o->add<Footsteps>();
    feet->clips = {"paw", "paw2"};
    feet->volume = 0.4f;
    feet->runVolume = 1.f;
    feet->runSpeed = 6.f;
    engine.runFrame(kFrame);
    const auto move = [&](float speed, float secondsLong) {
        for (int i = 0; i < int(secondsLong / kFrame); ++i) {
            o->setPosition(o->position() + Vec3(speed * kFrame, 0, 0));
            engine.runFrame(kFrame);
        }
    };
    move(1.f, 3.f);
    move(7.f, 3.f);
    std::vector<float> volumes;
    std::vector<std::string> clips;
    for (const AudioEvent& e : engine.service<AudioBus>().history) volumes.push_back(e.volume), clips.push_back(e.clip);
    ASSERT_GE(volumes.size(), 6u);
    EXPECT_LT(volumes.front(), 0.6f);
    EXPECT_FLOAT_EQ(volumes.back(), 1.f);
    for (std::size_t i = 1; i < clips.size(); ++i) EXPECT_NE(clips[i], clips[i - 1]);  // two clips take turns
    const int before = feet->steps();
    o->setPosition(o->position() + Vec3(300, 0, 0));  // put somewhere else
    engine.runFrame(kFrame);
    EXPECT_EQ(feet->steps(), before);
}

TEST_F(AudioVoices, AClipPlayedAtAPointComesFromThereAndItsHolderGoes) {
    AudioSource::playAt(engine, "impact_rock", Vec3(3, 1, -7), 0.5f, 1.f);
    const AudioEvent& e = engine.service<AudioBus>().history.back();
    EXPECT_EQ(e.clip, "impact_rock");
    EXPECT_EQ(e.position, Vec3(3, 1, -7));
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    Ref<AudioSource> holder = e.source;
    seconds(1.1f);
    EXPECT_FALSE(holder);
}

TEST_F(AudioVoices, WhatAThingIsMadeOfNamesItsImpact) {
    SceneObject* tree = engine.createObject("Tree");
    tree->add<SurfaceSound>()->material = "wood";
    SceneObject* branch = engine.createObject("Branch", tree);
    SceneObject* rock = engine.createObject("Rock");
    rock->add<SurfaceSound>()->material = "rock";
    SceneObject* ground = engine.createObject("Ground");
    EXPECT_EQ(SurfaceSound::impactClip(*tree), "impact_wood");
    EXPECT_EQ(SurfaceSound::impactClip(*branch), "impact_wood");  // from the nearest parent that says
    EXPECT_EQ(SurfaceSound::impactClip(*rock), "impact_rock");
    EXPECT_EQ(SurfaceSound::impactClip(*ground), "impact_earth");
}

} // namespace
} // namespace tg
