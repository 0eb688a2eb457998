// The shipped missions as they sound: played headless by the bot (or an idle player) at a
// fixed frame time, with the sound output mixing the same time's worth of samples after every
// frame, as the sound card would pull them. What a player hears is then measured: the busiest
// hunt never reaches full scale and is never a wall of sound, and the panels that end a
// mission open on music, not silence.

#include "app/audio/SoundOutput.h"
#include "app/core/FrameStep.h"
#include "app/core/MissionPlayer.h"
#include "app/core/MissionRun.h"
#include "mission/GameManagerScript.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tg {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kRate = 44100;

/// The loudest 50 ms of a stereo stream, as RMS over both sides.
float loudest50ms(const std::vector<float>& s, std::size_t from = 0) {
    const std::size_t window = kRate / 20;
    const std::size_t frames = s.size() / 2;
    double sum = 0.0, most = 0.0;
    for (std::size_t f = from; f < frames; ++f) {
        sum += 0.5 * (double(s[2 * f]) * s[2 * f] + double(s[2 * f + 1]) * s[2 * f + 1]);
        if (f >= from + window) {
            const std::size_t g = f - window;
            sum -= 0.5 * (double(s[2 * g]) * s[2 * g] + double(s[2 * g + 1]) * s[2 * g + 1]);
        }
        if (f + 1 >= from + window) most = std::max(most, sum / double(window));
    }
    return float(std::sqrt(std::max(most, 0.0)));
}

float rmsOf(const std::vector<float>& s, std::size_t fromFrame, std::size_t toFrame) {
    double sum = 0.0;
    toFrame = std::min(toFrame, s.size() / 2);
    for (std::size_t i = 2 * fromFrame; i < 2 * toFrame; ++i) sum += double(s[i]) * s[i];
    return toFrame > fromFrame ? float(std::sqrt(sum / double(2 * (toFrame - fromFrame)))) : 0.f;
}

class MissionMix : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1}};
    FrameStep step{engine};
    SoundOutput sound{false};
    std::vector<float> heard;  // left, right, left, right...
    double owed_ = 0.0;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        sound.waitForClips();
        sound.attach(engine);
        engine.settings().setInt("Volume", 1);  // sound switched on, as the menu's first run does
    }
    void TearDown() override { Log::setEcho(true); }

    void start(int mission) { ASSERT_TRUE(startMission(engine, mission, 0)); }

    /// One frame of the game, then the frame's worth of sound.
    void frame(MissionPlayer& player) {
        Input in;
        player.beforeFrame(engine, in);
        step.run(in, kFrame);
        sound.update(engine);
        owed_ += double(kFrame) * kRate;
        const int frames = int(owed_);
        owed_ -= frames;
        const std::size_t at = heard.size();
        heard.resize(at + std::size_t(2 * frames));
        sound.withMixer([&](Mixer& m) {
            m.mix(heard.data() + at, frames);
            return 0;
        });
    }
    void play(MissionPlayer& player, float seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) frame(player);
    }
    /// Plays until `panel` of the game manager opens; the sound frame at which it did, or 0.
    std::size_t playUntil(MissionPlayer& player, Ref<SceneObject> GameManagerScript::*panel, float limit) {
        for (int i = 0; i < int(limit / kFrame); ++i) {
            frame(player);
            const GameManagerScript* gm = GameManagerScript::Instance.get();
            if (gm && (gm->*panel) && (gm->*panel)->activeInTree()) return heard.size() / 2;
        }
        return 0;
    }
};

TEST_F(MissionMix, TheBusiestHuntNeverClipsAndIsNeverAWall) {
    // Mission 20 by the bot: lions, bears and wolves charging, the rifle firing, the ambience.
    start(20);
    const std::unique_ptr<MissionPlayer> bot = makeBotPlayer();
    play(*bot, 25.f);
    ASSERT_GT(sound.voicesStarted(), 40);
    const std::size_t samples = heard.size();
    const auto atTop = std::count_if(heard.begin(), heard.end(), [](float v) { return std::fabs(v) >= 0.999f; });
    EXPECT_LT(double(atTop) / double(samples), 0.001);
    EXPECT_LT(loudest50ms(heard), 0.5f);
    // ...and it is a hunt that is heard, not silence.
    EXPECT_GT(rmsOf(heard, 0, samples / 2), 0.02f);
}

TEST_F(MissionMix, TheMissionCompletePanelOpensOnASting) {
    start(1);
    const std::unique_ptr<MissionPlayer> bot = makeBotPlayer();
    const std::size_t opened = playUntil(*bot, &GameManagerScript::levelCompletePanel, 90.f);
    ASSERT_GT(opened, 0u) << "the bot did not complete mission 1";
    play(*bot, 3.f);
    // Every half second of the three after the panel opens is heard.
    for (int half = 0; half < 6; ++half) {
        SCOPED_TRACE(half);
        EXPECT_GT(rmsOf(heard, opened + std::size_t(half * kRate / 2), opened + std::size_t((half + 1) * kRate / 2)),
                  0.005f);
    }
    EXPECT_GT(rmsOf(heard, opened, opened + 3 * kRate), 0.03f);
    EXPECT_TRUE(Log::contains("sting_complete"));
}

TEST_F(MissionMix, TheGameOverPanelOpensOnASting) {
    start(1);
    const std::unique_ptr<MissionPlayer> idle = makeIdlePlayer();
    const std::size_t opened = playUntil(*idle, &GameManagerScript::gameOverPanel, 90.f);
    ASSERT_GT(opened, 0u) << "the idle player did not fail mission 1";
    play(*idle, 3.f);
    EXPECT_GT(rmsOf(heard, opened, opened + 3 * kRate), 0.03f);
    EXPECT_TRUE(Log::contains("sting_gameover"));
}

} // namespace
} // namespace tg
