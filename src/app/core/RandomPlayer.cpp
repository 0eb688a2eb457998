#include "app/core/RandomPlayer.h"

#include "app/core/Bot.h"
#include "platform/Engine.h"
#include "platform/InputActions.h"
#include "platform/ads/AdPacing.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <random>

namespace tg {

namespace {

// How often the random player does each thing, on average, in real seconds between.
constexpr double kFireEvery = 1.5;
constexpr double kZoomEvery = 2.5;
constexpr double kInfraredEvery = 9.0;
constexpr double kPauseEvery = 25.0;
constexpr double kNewLookEvery = 0.8;
constexpr double kCloseAdEvery = 2.0;

class RandomPlayer : public MissionPlayer {
public:
    RandomPlayer(std::uint64_t seed, RandomPlayStats* stats)
        : rng_(seed ^ 0x9e3779b97f4a7c15ull), stats_(stats ? stats : &own_) {}

    void beforeFrame(Engine& engine, Input& in) override {
        if (!dismissed_) {
            dismissed_ = pressBriefingButton(engine, in);
            return;
        }
        const Time& time = engine.time();
        const double dt = time.unscaledDeltaTime > 0.f ? time.unscaledDeltaTime : 1.0 / 30.0;
        clock_ += dt;
        if (engine.service<AdPacing>().open(engine)) {
            // An advertisement in the way: closed as soon as the player finds the back key.
            if (chance(dt, kCloseAdEvery)) in.pressed.insert("escape");
            return;
        }
        if (paused_) {
            // Sits in the pause menu a little, then resumes by its button. Should the menu
            // have gone (the mission ended under it, or the button never came), give up on it.
            if (clock_ < resumeAt_) return;
            if (Button* b = buttonBoundTo(engine, "Resume", true)) {
                in.press(uniquePath(b->object()));
                ++stats_->resumes;
            }
            paused_ = false;
            return;
        }
        if (time.timeScale <= 0.f) return;  // an end panel: nothing of the hunt answers

        if (chance(dt, kNewLookEvery)) {
            std::normal_distribution<float> yaw(0.f, 60.f), pitch(0.f, 15.f);
            lookRate_ = Vec2(yaw(rng_), pitch(rng_));
            // Drift back toward the horizon so the view does not end up pinned to the sky.
            if (const auto* pc = PlayerController::active(engine)) lookRate_.y -= 0.8f * pc->pitch;
        }
        in.look = lookRate_ * static_cast<float>(dt);
        if (chance(dt, kFireEvery)) {
            in.fire = true;
            ++stats_->shots;
        }
        if (chance(dt, kZoomEvery)) {
            in.zoomStep = uniform(0, 1) ? 1 : -1;
            ++stats_->zoomSteps;
        }
        if (chance(dt, kInfraredEvery)) toggleInfrared(engine, in);
        if (chance(dt, kPauseEvery)) {
            in.pressed.insert("escape");
            paused_ = true;
            ++stats_->pauses;
            resumeAt_ = clock_ + std::uniform_real_distribution<double>(0.2, 3.0)(rng_);
        }
    }

private:
    /// True with the probability that something happening every `every` seconds on average
    /// happens within `dt`.
    bool chance(double dt, double every) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < 1.0 - std::exp(-dt / every);
    }
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    /// By the scene's infrared button when it shows one, else by the infrared key.
    void toggleInfrared(Engine& engine, Input& in) {
        if (Button* b = buttonBoundTo(engine, "InfraredFunc", true); b && uniform(0, 1)) {
            in.press(uniquePath(b->object()));
            ++stats_->infraredByButton;
            return;
        }
        ++stats_->infraredByKey;
        in.pressed.insert("i");
    }

    std::mt19937_64 rng_;
    RandomPlayStats own_;
    RandomPlayStats* stats_;
    bool dismissed_ = false;
    bool paused_ = false;
    double clock_ = 0.0;
    double resumeAt_ = 0.0;
    Vec2 lookRate_{0, 0};
};

} // namespace

std::unique_ptr<MissionPlayer> makeRandomPlayer(std::uint64_t seed, RandomPlayStats* stats) {
    return std::make_unique<RandomPlayer>(seed, stats);
}

} // namespace tg
