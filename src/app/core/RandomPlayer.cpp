#include "app/core/RandomPlayer.h"

#include "app/core/Bot.h"
#include "app/core/MissionRun.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "platform/Engine.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

namespace tg {

namespace {

/// A button a player could press now that runs operation `op`, or nullptr.
Button* pressableButtonFor(Engine& engine, const char* op) {
    for (Component* c : engine.liveComponents()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || b->destroyed() || !b->pressable()) continue;
        for (const Binding& bind : b->onClick)
            if (bind.op == op) return b;
    }
    return nullptr;
}

/// Queues a press of `b` for this frame's input step, as a click on it would.
void pressLater(Engine& engine, Button& b) {
    Ref<Button> ref(&b);
    engine.input().uiActions.push_back([ref] {
        if (Button* btn = ref.get()) btn->press();
    });
}

// How often the random player does each thing, on average, in real seconds between.
constexpr double kFireEvery = 1.5;
constexpr double kZoomEvery = 2.5;
constexpr double kInfraredEvery = 9.0;
constexpr double kPauseEvery = 25.0;
constexpr double kNewLookEvery = 0.8;

class RandomPlayer : public MissionPlayer {
public:
    RandomPlayer(std::uint64_t seed, RandomPlayStats* stats)
        : rng_(seed ^ 0x9e3779b97f4a7c15ull), stats_(stats ? stats : &own_) {}

    void beforeFrame(Engine& engine) override {
        if (!dismissed_) {
            dismissed_ = pressBriefingButton(engine);
            return;
        }
        const Time& time = engine.time();
        const double dt = time.unscaledDeltaTime > 0.f ? time.unscaledDeltaTime : 1.0 / 30.0;
        clock_ += dt;
        Input& in = engine.input();
        if (paused_) {
            // Sits in the pause menu a little, then resumes by its button. Should the menu
            // have gone (the mission ended under it, or the button never came), give up on it.
            if (clock_ < resumeAt_) return;
            if (Button* b = pressableButtonFor(engine, "Resume")) {
                pressLater(engine, *b);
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
            if (const auto* pc = engine.findComponent<PlayerController>()) lookRate_.y -= 0.8f * pc->pitch;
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
        if (chance(dt, kInfraredEvery)) toggleInfrared(engine);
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

    /// By the scene's infrared button when it shows one, else by the operation's name, as
    /// the keyboard's infrared key does.
    void toggleInfrared(Engine& engine) {
        if (Button* b = pressableButtonFor(engine, "InfraredFunc"); b && uniform(0, 1)) {
            pressLater(engine, *b);
            ++stats_->infraredByButton;
            return;
        }
        ++stats_->infraredByName;
        LevelManager* lm = LevelManager::instance.get();
        if (!lm) return;
        Ref<LevelManager> ref(lm);
        engine.input().uiActions.push_back([ref] {
            if (LevelManager* l = ref.get()) l->call("InfraredFunc");
        });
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

// ---- the soak ----------------------------------------------------------------------------

struct SoakState {
    Engine& engine;
    std::size_t limit = 0;      // most objects allowed in this mission
    std::size_t peak = 0;
    std::string violation;      // the first one found; the soak stops there
    std::uint64_t frames = 0;

    bool failed() const { return !violation.empty(); }

    /// After a frame: every transform finite, the objects within the bound.
    void check() {
        ++frames;
        if (failed()) return;
        std::size_t n = 0;
        const SceneObject* bad = nullptr;
        const char* what = nullptr;
        if (Scene* s = engine.scene())
            s->forEach([&](SceneObject& o) {
                ++n;
                if (bad) return;
                if (!finite(o.localPosition())) what = "local position";
                else if (!finite(o.localRotation())) what = "local rotation";
                else if (!finite(o.position())) what = "position";
                else if (!finite(o.rotation())) what = "rotation";
                else if (!finite(o.lossyScale())) what = "scale";
                if (what) bad = &o;
            });
        peak = std::max(peak, n);
        char buf[256];
        if (bad) {
            std::snprintf(buf, sizeof buf, "non-finite %s of %s at %.2f s", what, bad->path().c_str(),
                          engine.time().time);
            violation = buf;
        } else if (limit && n > limit) {
            std::snprintf(buf, sizeof buf, "%zu objects in %s at %.2f s, over the bound of %zu", n,
                          engine.sceneName().c_str(), engine.time().time, limit);
            violation = buf;
        }
        if (failed()) engine.quit();  // ends the mission's frame loop at once
    }

    static bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static bool finite(const Quat& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }
};

/// Runs the soak's checks after every frame the mission loop runs: each call comes just after
/// the previous frame, before the next one's input.
class CheckedPlayer : public MissionPlayer {
public:
    CheckedPlayer(SoakState& s, MissionPlayer& inner) : state_(s), inner_(inner) {}
    void beforeFrame(Engine& engine) override {
        if (started_) state_.check();
        started_ = true;
        if (!state_.failed()) inner_.beforeFrame(engine);
    }

private:
    SoakState& state_;
    MissionPlayer& inner_;
    bool started_ = false;
};

} // namespace

std::unique_ptr<MissionPlayer> makeRandomPlayer(std::uint64_t seed, RandomPlayStats* stats) {
    return std::make_unique<RandomPlayer>(seed, stats);
}

int weaponForMission(int mission) {
    if (mission >= 20) return 4;
    if (mission >= 10) return 3;
    if (mission >= 4) return 2;
    return 1;
}

int runSoak(Engine& engine, const Options& o, float dt) {
    SoakState st{engine};
    RandomPlayStats rs;
    const double begin = engine.time().time;
    const double total = o.soak;
    auto elapsed = [&] { return engine.time().time - begin; };
    int mission = o.mission ? o.mission : 1;
    int played = 0, complete = 0, failedMissions = 0, unfinished = 0, byButton = 0;
    bool replayed = false;  // the scene of `mission` is loaded already, by its replay button

    char buf[400];
    while (elapsed() < total && !st.failed()) {
        const int weapon = o.weapon ? o.weapon : weaponForMission(mission);
        if (!replayed || engine.settings().getInt("StartDeerlevel") != mission) {
            if (!startMission(engine, mission, weapon)) return 2;
        }
        st.check();
        if (st.failed()) break;
        const std::size_t base = engine.objectCount();
        st.limit = 3 * base + 200;

        std::unique_ptr<MissionPlayer> player;
        if (o.bot) player = makeBotPlayer();
        else if (o.random) player = makeRandomPlayer(o.seed * 1000003u + static_cast<std::uint64_t>(played), &rs);
        else player = makeIdlePlayer();
        CheckedPlayer checked(st, *player);
        float own = 300.f;
        if (LevelManager* lm = LevelManager::instance.get())
            if (static_cast<std::size_t>(mission) <= lm->timers.size())
                own = lm->timers[static_cast<std::size_t>(mission - 1)] + 60.f;
        const float left = static_cast<float>(total - elapsed());
        const float limit = std::min(own, left);
        const MissionResult r = runMission(engine, checked, dt, limit);
        if (st.failed()) break;
        st.check();
        if (st.failed()) break;
        ++played;
        if (r.complete) ++complete;
        else if (r.ended) ++failedMissions;
        else ++unfinished;
        if (r.ended) {
            std::cout << describe(mission, r) << std::endl;
        } else {
            std::snprintf(buf, sizeof buf, "mission %d: still on at %.1f s", mission, static_cast<double>(r.seconds));
            std::cout << buf << std::endl;
        }
        if (!r.ended) {
            // Past its own countdown and the end panels' delays a mission must have ended;
            // otherwise the soak's time ran out in the middle of it.
            if (limit >= own) st.violation = describe(mission, r);
            break;
        }

        // Leave the end panel as a player would: replay the same mission, or go home for the
        // next one. The panel's buttons may take a moment to be offered.
        const int next = o.mission ? mission : mission % 20 + 1;
        const char* op = o.mission ? "Replay" : "Home";
        const std::string before = engine.sceneName();
        bool pressed = false;
        for (int f = 0; f < 30 * 30 && !engine.quitRequested(); ++f) {
            if (!pressed)
                if (Button* b = pressableButtonFor(engine, op)) {
                    pressLater(engine, *b);
                    pressed = true;
                }
            engine.runFrame(dt);
            st.check();
            if (st.failed() || (pressed && (engine.sceneName() != before || o.mission))) break;
        }
        if (st.failed()) break;
        if (pressed) ++byButton;
        // A few frames of the scene it led to (the menu, or the mission again) before going on.
        st.limit = 0;
        for (int f = 0; f < 15; ++f) {
            engine.runFrame(dt);
            st.check();
        }
        replayed = pressed && o.mission;
        mission = next;
    }

    std::snprintf(buf, sizeof buf,
                  "soak: %.1f game minutes, %d missions (%d complete, %d failed, %d cut short), %d left by their "
                  "end panel's button, %llu frames, peak %zu objects",
                  elapsed() / 60.0, played, complete, failedMissions, unfinished, byButton,
                  static_cast<unsigned long long>(st.frames), st.peak);
    std::cout << buf << std::endl;
    if (o.random) {
        std::snprintf(buf, sizeof buf,
                      "soak: the random player fired %ld shots, stepped the zoom %ld times, toggled infrared %ld "
                      "times by its button and %ld by name, paused %ld times and resumed %ld by the button",
                      rs.shots, rs.zoomSteps, rs.infraredByButton, rs.infraredByName, rs.pauses, rs.resumes);
        std::cout << buf << std::endl;
    }
    if (st.failed()) {
        std::cout << "soak: VIOLATION: " << st.violation << std::endl;
        return 1;
    }
    return 0;
}

} // namespace tg
