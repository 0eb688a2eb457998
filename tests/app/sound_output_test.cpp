// The sound output drains the game's requests into the mixer and keeps every voice in step
// with its source. No device: the mixer is driven by hand.

#include "AppScene.h"

#include "app/audio/SoundOutput.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"

#include <vector>

namespace tg::test {
namespace {

class SoundOutputTest : public AppScene {
protected:
    SoundOutput sound{false};

    void SetUp() override {
        AppScene::SetUp();
        sound.attach(engine);
    }

    AudioSource* source(const std::string& clip, bool loop = false) {
        AudioSource* s = engine.createObject("Source")->add<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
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
    AudioSource* s = source("forest", true);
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
    AudioSource* wind = source("forest", true);
    wind->play();
    frame();
    const int loop = sound.voiceOf(wind);
    play(12.f);  // longer than the clip: a loop goes round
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

TEST_F(SoundOutputTest, EveryShotOfTheGunIsHeard) {
    Gun* gun = engine.createObject("Rifle")->add<Gun>();
    frame();
    EXPECT_EQ(sound.voicesStarted(), 0);
    gun->shotsFired = 1;
    frame();
    EXPECT_EQ(sound.voicesStarted(), 1);
    frame();
    EXPECT_EQ(sound.voicesStarted(), 1);  // one report per shot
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
