// The sound output drains the game's requests into the mixer and keeps every voice in step
// with its source. No device: the mixer is driven by hand.

#include "AppScene.h"

#include "app/audio/SoundOutput.h"
#include "app/render/RifleModel.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "props/snowFollow.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace tg::test {
namespace {

class SoundOutputTest : public AppScene {
protected:
    SoundOutput sound{false};

    void SetUp() override {
        AppScene::SetUp();
        sound.waitForClips();
        sound.attach(engine);
    }

    AudioSource* source(const std::string& clip, bool loop = false, Vec3 at = Vec3(0)) {
        SceneObject* o = engine.createObject("Source");
        o->setPosition(at);
        AudioSource* s = o->add<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    /// A camera at the origin looking along +Z (+X to its right): the listener.
    Camera* ears() {
        Camera* c = engine.createObject("Ears")->add<Camera>();
        return c;
    }
    /// The energy of each side over the next `seconds` of output.
    struct Sides {
        double left = 0, right = 0;
    };
    Sides sides(float seconds) {
        return sound.withMixer([&](Mixer& m) {
            Sides s;
            std::vector<float> out(2 * 1024);
            for (int left = int(seconds * 44100); left > 0; left -= 1024) {
                m.mix(out.data(), 1024);
                for (int i = 0; i < 1024; ++i) s.left += double(out[2 * i]) * out[2 * i], s.right += double(out[2 * i + 1]) * out[2 * i + 1];
            }
            return s;
        });
    }
    int voices() {
        return sound.withMixer([](Mixer& m) { return m.voiceCount(); });
    }
    void frame() {
        frames(1);
        sound.update(engine);
    }
    /// Plays `seconds` of output, as the device thread would.
    void play(float seconds) {
        sound.withMixer([&](Mixer& m) {
            std::vector<float> out(2 * 1024);
            for (int left = int(seconds * 44100); left > 0; left -= 1024) m.mix(out.data(), 1024);
            return 0;
        });
    }
    /// The loudest sample of the next stretch of output (every voice together).
    float mixLevel() {
        return sound.withMixer([&](Mixer& m) {
            std::vector<float> out(2 * 2048);
            m.mix(out.data(), 2048);
            float peak = 0;
            for (float v : out) peak = std::max(peak, std::abs(v));
            return peak;
        });
    }
};

TEST_F(SoundOutputTest, APlayStartsAVoiceThatFollowsItsSource) {
    AudioSource* s = source("wind", true);
    s->volume = 0.5f;
    s->pitch = 1.5f;
    s->play();
    frame();
    EXPECT_TRUE(engine.service<AudioBus>().pending.empty());  // drained
    const int voice = sound.voiceOf(s);
    ASSERT_NE(voice, 0);
    EXPECT_EQ(sound.voicesStarted(), 1);
    play(0.5f);
    EXPECT_TRUE(sound.withMixer([&](Mixer& m) { return m.isPlaying(voice); }));
    // Muting silences the voice without ending it; unmuting brings it back.
    s->mute = true;
    frame();
    play(0.01f);  // the voice glides down
    EXPECT_FLOAT_EQ(mixLevel(), 0.f);
    s->mute = false;
    frame();
    EXPECT_GT(mixLevel(), 0.f);
    // The global volume is the master volume.
    engine.audioVolume = 0.f;
    frame();
    EXPECT_FLOAT_EQ(sound.withMixer([&](Mixer& m) { return m.masterVolume(); }), 0.f);
}

TEST_F(SoundOutputTest, StopEndsALoopAndAOneShotPlaysOutAndTellsItsSource) {
    AudioSource* wind = source("wind", true);
    wind->play();
    frame();
    const int loop = sound.voiceOf(wind);
    play(20.f);  // longer than the clip: a loop goes round
    EXPECT_TRUE(sound.withMixer([&](Mixer& m) { return m.isPlaying(loop); }));
    wind->stop();
    frame();
    EXPECT_FALSE(sound.withMixer([&](Mixer& m) { return m.isPlaying(loop); }));
    EXPECT_EQ(sound.voiceOf(wind), 0);

    AudioSource* click = source("click");
    click->play();
    frame();
    EXPECT_TRUE(click->isPlaying());
    play(2.f);
    frame();
    EXPECT_FALSE(click->isPlaying());  // the clip ran out
    EXPECT_EQ(sound.voiceOf(click), 0);
}

TEST_F(SoundOutputTest, PlayingAgainRestartsAndAGoneSourceTakesItsLoopAlong) {
    AudioSource* s = source("music", true);
    s->play();
    frame();
    const int first = sound.voiceOf(s);
    s->play();
    frame();
    const int second = sound.voiceOf(s);
    EXPECT_NE(first, second);
    EXPECT_FALSE(sound.withMixer([&](Mixer& m) { return m.isPlaying(first); }));
    // The object goes without a stop (a scene switch, a destroyed animal).
    AudioSource* oneShooter = source("growl");
    oneShooter->playOneShot("growl");
    engine.destroy(&s->object());
    engine.destroy(&oneShooter->object());
    frame();
    frame();
    EXPECT_FALSE(sound.withMixer([&](Mixer& m) { return m.isPlaying(second); }));
    // The one-shot of the destroyed object is still heard to its end.
    EXPECT_EQ(sound.voicesStarted(), 3);
    EXPECT_GE(sound.withMixer([&](Mixer& m) { return m.voiceCount(); }), 1);
}

TEST_F(SoundOutputTest, EveryShotIsHeardCentredThenItsBoltAndTheAmbienceDipsUnderIt) {
    ears();
    AudioSource* place = source("ambience_grassland", true);
    place->play();
    Gun* gun = engine.createObject("Rifle")->add<Gun>();
    gun->object().setPosition(Vec3(0.3f, -0.2f, 0.4f));  // the rifle is held a little to the right
    frame();
    EXPECT_EQ(sound.voicesStarted(), 0);
    gun->shotsFired = 1;
    frame();
    EXPECT_EQ(sound.voicesStarted(), 2);  // the report and the bolt after it
    frame();
    EXPECT_EQ(sound.voicesStarted(), 2);  // one of each per shot
    // The hunter hears his own rifle from the middle, over everything else.
    const Sides report = sides(0.05f);
    EXPECT_NEAR(report.left / report.right, 1.0, 0.05);
    EXPECT_LT(sound.withMixer([](Mixer& m) { return m.duckGain(Bus::Ambience); }), 0.5f);
    play(3.f);
    EXPECT_FLOAT_EQ(sound.withMixer([](Mixer& m) { return m.duckGain(Bus::Ambience); }), 1.f);
}

TEST_F(SoundOutputTest, ASlowStartBeginsTheLoopsAndWhatWasJustAskedNotEverySoundSinceLaunch) {
    // While the clips are being made the requests wait on the bus. A second of a herd's calls
    // begun late, all at once, would be a wall of sound; what would be over by now is skipped.
    ears();
    AudioSource* wind = source("wind", true, Vec3(0, 0, 5));
    wind->play();
    std::vector<AudioSource*> herd;
    for (int i = 0; i < 8; ++i) herd.push_back(source("roar", false, Vec3(float(i) - 4.f, 0, 6)));
    for (int f = 0; f < 60; ++f) {
        if (f % 6 == 0) herd[std::size_t(f / 6) % herd.size()]->playOneShot("roar");
        frames(1);  // no update: the sound output is still waiting for its clips
    }
    source("sting", false, Vec3(0, 0, 1))->play();  // the interface's and the music's wait
    frames(30);
    herd[0]->playOneShot("growl");  // asked for in the frame the clips are ready
    sound.update(engine);
    // The wind's loop, the sting and the newest call.
    EXPECT_EQ(sound.voicesStarted(), 3);
    EXPECT_EQ(voices(), 3);
}

/// The loudest 50 ms (RMS of both sides) the sound output makes of sounds started in one frame:
/// each a source's clip played a metre from the camera, or "rifle", one shot of the hunter's
/// own rifle.
float loudestOf(std::initializer_list<std::string> clips) {
    Engine engine{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};
    engine.newEmptyScene("levels");
    SoundOutput sound{false};
    sound.waitForClips();
    sound.attach(engine);
    engine.createObject("Ears")->add<Camera>();
    Gun* gun = engine.createObject("Rifle")->add<Gun>();
    std::vector<AudioSource*> sources;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        SceneObject* at = engine.createObject("Source" + std::to_string(i));
        at->setPosition(Vec3(0.5f, 0.f, 1.f));
        sources.push_back(at->add<AudioSource>());
    }
    engine.runFrame(1.f / 60.f);
    sound.update(engine);
    std::size_t i = 0;
    for (const std::string& clip : clips) {
        if (clip == "rifle") ++gun->shotsFired;
        else sources[i]->playOneShot(clip);
        ++i;
    }
    engine.runFrame(1.f / 60.f);
    sound.update(engine);
    return sound.withMixer([](Mixer& m) {
        std::vector<float> out(2 * 44100 * 4);
        m.mix(out.data(), 44100 * 4);
        double sum = 0, most = 0;
        const std::size_t window = 2205;
        for (std::size_t f = 0; f < out.size() / 2; ++f) {
            sum += 0.5 * (double(out[2 * f]) * out[2 * f] + double(out[2 * f + 1]) * out[2 * f + 1]);
            if (f >= window) sum -= 0.5 * (double(out[2 * (f - window)]) * out[2 * (f - window)] +
                                           double(out[2 * (f - window) + 1]) * out[2 * (f - window) + 1]);
            most = std::max(most, sum / double(window));
        }
        return float(std::sqrt(most));
    });
}

TEST(SoundOutput, TheHuntersRifleIsTheLoudestThingAndTheDeathCrySitsWellBelowIt) {
    const float rifle = loudestOf({"rifle"});
    EXPECT_GT(rifle, 0.1f);
    for (const std::string& clip : SoundSynth::shared().get()->names()) {
        SCOPED_TRACE(clip);
        if (clip == "shot") continue;  // the same report from someone else's rifle, nearby
        EXPECT_LT(loudestOf({clip}), rifle);
    }
    // At least 6 dB below, even a metre away.
    EXPECT_LT(loudestOf({"death"}), 0.5f * rifle);
}

TEST(SoundOutput, AShotFiredWhileMauledIsLoudButNeverAWall) {
    // The worst moment of a hunt: the hunter fires as a lion roars over him and he cries out.
    // Stacked in one frame, the sum stays near the report: loud, not a wall.
    const float rifle = loudestOf({"rifle"});
    const float mauled = loudestOf({"rifle", "roar", "hurt", "growl"});
    EXPECT_LT(mauled, 0.45f);
    EXPECT_LT(mauled, 1.3f * rifle);
}

TEST(SoundOutput, TheBoltIsWorkedBetweenShotsAtEveryFireRate) {
    const float bolt = float(SoundSynth::shared().get()->clip("bolt").seconds());
    for (float rate : {0.2f, 0.77f, 1.f, 1.43f, 3.f, 10.f}) {
        SCOPED_TRACE(rate);
        const BoltTiming timing = SoundOutput::boltFor(rate, bolt);
        const float interval = 1.f / rate;
        EXPECT_GT(timing.delay, std::min(0.15f, 0.2f * interval));  // after the report
        EXPECT_LT(timing.delay + bolt / timing.pitch, interval);  // done before the next may come
        EXPECT_GE(timing.pitch, 1.f);
    }
    // Every rifle of the game has its bolt worked as the hand is seen to work it.
    for (float interval : {1.3f, 1.1f, 0.9f, 0.7f}) {
        SCOPED_TRACE(interval);
        EXPECT_FLOAT_EQ(SoundOutput::boltFor(1.f / interval, bolt).pitch, 1.f);
        EXPECT_FLOAT_EQ(SoundOutput::boltFor(1.f / interval, bolt).delay, RifleModel::kBoltStart);
    }
    EXPECT_GT(SoundOutput::boltFor(3.f, bolt).pitch, 1.5f);
}

TEST_F(SoundOutputTest, ASourceIsHeardFromWhereItIsByTheCamera) {
    ears();
    AudioSource* s = source("wind", true, Vec3(20, 0, 0));
    s->play();
    frame();
    play(0.1f);
    const Sides right = sides(0.5f);
    EXPECT_GT(right.right, 4.0 * right.left);  // more than 6 dB on the right
    s->object().setPosition(Vec3(-20, 0, 0));
    frame();
    play(0.1f);
    const Sides left = sides(0.5f);
    EXPECT_GT(left.left, 4.0 * left.right);
    // Ten times as far ahead: at least 12 dB (16 times the energy) down.
    s->object().setPosition(Vec3(0, 0, 10));
    frame();
    play(0.1f);
    const Sides near = sides(1.f);
    s->object().setPosition(Vec3(0, 0, 100));
    frame();
    play(0.1f);
    const Sides far = sides(1.f);
    EXPECT_GT(near.left, 16.0 * far.left);
    // Beyond its maximum distance a source is silent but goes on, to be heard on coming closer.
    s->maxDistance = 50.f;
    frame();
    play(0.1f);
    EXPECT_EQ(sides(0.2f).left, 0.0);
    EXPECT_NE(sound.voiceOf(s), 0);
}

TEST_F(SoundOutputTest, TheInterfaceAndMusicStayCentredWhereverTheirObjectIs) {
    ears();
    for (const char* clip : {"click", "music"}) {
        SCOPED_TRACE(clip);
        AudioSource* s = source(clip, std::string(clip) == "music", Vec3(300, 0, 0));
        s->play();
        frame();
        const Sides heard = sides(0.05f);
        EXPECT_GT(heard.left, 0.0);
        EXPECT_NEAR(heard.left / heard.right, 1.0, 1e-6);
        s->stop();
        frame();
        play(0.1f);
    }
    // A source may put itself on a bus of its own choosing: then it is centred too.
    AudioSource* growl = source("growl", false, Vec3(30, 0, 0));
    growl->bus = "interface";
    growl->play();
    frame();
    const Sides heard = sides(0.5f);
    EXPECT_NEAR(heard.left / heard.right, 1.0, 1e-6);
    growl->stop();
    frame();
    play(0.1f);
    // A bus the mix does not have: one line, and the sound plays on its own bus, in the world.
    for (int i = 0; i < 2; ++i) {
        AudioSource* odd = source("growl", false, Vec3(30, 0, 0));
        odd->bus = "weather";
        odd->play();
        frame();
    }
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("\"weather\" is no bus") != std::string::npos; }),
              1);
    const Sides odd = sides(0.5f);
    EXPECT_GT(odd.right, 4.0 * odd.left);
}

TEST_F(SoundOutputTest, OnlyTheNearestFewOfOneClipAreHeard) {
    ears();
    const int limit = SoundOutput::profileOf("roar").voiceLimit;
    ASSERT_GE(limit, 2);
    // Six lions roar at once from 10 to 60 m: the nearest few are heard, the rest never start.
    std::vector<AudioSource*> lions;
    for (int i = 0; i < 6; ++i) lions.push_back(source("roar", false, Vec3(0, 0, 60.f - 10.f * float(i))));
    for (AudioSource* lion : lions) lion->playOneShot("roar");
    frame();
    EXPECT_EQ(voices(), limit);
    EXPECT_EQ(sound.voicesLimited(), 6 - limit);
    // One nearer still: the farthest heard fades out for it.
    AudioSource* close = source("roar", false, Vec3(0, 0, 2));
    close->playOneShot("roar");
    frame();
    play(0.2f);
    EXPECT_EQ(voices(), limit);
    // A far one when the nearest are heard is simply not started.
    AudioSource* far = source("roar", false, Vec3(0, 0, 200));
    far->playOneShot("roar");
    frame();
    EXPECT_EQ(voices(), limit);
    // Out of earshot nothing starts at all.
    AudioSource* gone = source("growl", false, Vec3(0, 0, 900));
    gone->playOneShot("growl");
    frame();
    EXPECT_EQ(voices(), limit);
}

TEST_F(SoundOutputTest, OneStrikeThroughSeveralZonesIsOneImpact) {
    ears();
    // A bullet through the neck, the heart and the body: three zones a hand apart ask for
    // the same impact in the same moment; it is heard once. A second animal's is its own.
    for (float z : {10.f, 10.3f, 10.6f}) source("flesh", false, Vec3(0, 1, z))->playOneShot("flesh");
    source("flesh", false, Vec3(4, 1, 10))->playOneShot("flesh");
    frame();
    EXPECT_EQ(voices(), 2);
    // The same clip a moment later from the same spot is a new strike.
    play(0.05f);
    source("flesh", false, Vec3(0, 1, 10))->playOneShot("flesh");
    frame();
    EXPECT_EQ(voices(), 3);
}

TEST_F(SoundOutputTest, ZoomStepsAndTheInfraredSwitchClick) {
    Gun* gun = engine.createObject("Rifle")->add<Gun>();
    gun->zoomSteps = {55, 28, 14};
    ColorCurves* infrared = gun->object().add<ColorCurves>();
    infrared->setEnabled(false);
    frame();
    const int before = sound.voicesStarted();
    const struct {
        bool zooming;
        int index;
        bool infrared;
        int clicks;
    } steps[] = {
        {true, 0, false, 1}, {true, 1, false, 1}, {true, 1, false, 0},  // into the scope, a step, nothing
        {true, 2, true, 2},  {false, 2, true, 1}, {false, 0, false, 1},  // a step and the switch, out, the switch
    };
    int expected = before;
    for (const auto& k : steps) {
        gun->zooming = k.zooming;
        gun->zoomIndex = k.index;
        infrared->setEnabled(k.infrared);
        frame();
        expected += k.clicks;
        EXPECT_EQ(sound.voicesStarted(), expected);
    }
}

TEST_F(SoundOutputTest, AnAmbienceIsLaidFromLayersThatNeverRepeatAndTurnsColdInTheSnow) {
    AudioSource* place = source("ambience_forest", true);
    place->volume = 0.6f;
    place->play();
    frame();
    const Ambience* a = sound.ambienceOf(place);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->place(), Ambience::Place::Forest);
    // Two stretches a whole wind loop apart, and an insect loop apart, are not the same.
    std::vector<float> heard;
    for (int f = 0; f < 60 * 45; ++f) {
        frame();
        sound.withMixer([&](Mixer& m) {
            std::vector<float> out(2 * 735);
            m.mix(out.data(), 735);
            for (int i = 0; i < 735; ++i) heard.push_back(out[2 * i]);
            return 0;
        });
    }
    EXPECT_GT(a->eventsStarted(), 8);  // gusts and birds came and went
    const auto stretch = [&](float from) {
        return std::vector<float>(heard.begin() + std::ptrdiff_t(from * 44100), heard.begin() + std::ptrdiff_t((from + 10.f) * 44100));
    };
    const auto unlike = [](const std::vector<float>& x, const std::vector<float>& y) {
        double diff = 0, both = 0;
        for (std::size_t i = 0; i < x.size(); ++i) diff += double(x[i] - y[i]) * (x[i] - y[i]), both += double(x[i]) * x[i];
        return std::sqrt(diff / both);
    };
    EXPECT_GT(unlike(stretch(2.f), stretch(21.f)), 0.3);
    EXPECT_GT(unlike(stretch(2.f), stretch(15.f)), 0.3);
    // Snow falling: the upland's cold wind.
    engine.createObject("Snowfall")->add<snowFollow>();
    for (int f = 0; f < 90; ++f) frame();
    EXPECT_EQ(a->place(), Ambience::Place::Upland);
    // Hidden (the pause menu hides it), the whole ambience goes.
    place->object().setActive(false);
    frame();
    EXPECT_EQ(sound.ambienceOf(place), nullptr);
    play(0.5f);
    EXPECT_EQ(voices(), 0);
}

TEST(SoundOutput, GameSoundNamesFindTheSynthesisersClips) {
    const struct {
        const char* name;
        const char* clip;
    } cases[] = {
        {"shot", "shot"},         {"rifle_shot", "shot"}, {"lion_growl", "growl"}, {"bear_growl", "growl"},
        {"wolf_howl", "howl"},    {"deer_fall", "death"}, {"deer_call", "deer"},   {"player_hit", "hurt"},
        {"ambience", "forest"},   {"menu_music", "music"}, {"Click", "click"},     {"timer_warning", "warning"},
        {"mystery", "mystery"},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundOutput::soundFor(c.name).clip, c.clip) << c.name;
    // The animals keep their own voices.
    EXPECT_LT(SoundOutput::soundFor("bear_growl").pitch, SoundOutput::soundFor("wolf_growl").pitch);
}

} // namespace
} // namespace tg::test
