#include "app/core/Soak.h"

#include "app/core/Bot.h"
#include "app/core/FrameStep.h"
#include "app/core/MissionRun.h"
#include "app/core/RandomPlayer.h"
#include "platform/Engine.h"
#include "platform/InputActions.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace tg {

namespace {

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
    void beforeFrame(Engine& engine, Input& input) override {
        if (started_) state_.check();
        started_ = true;
        if (!state_.failed()) inner_.beforeFrame(engine, input);
    }

private:
    SoakState& state_;
    MissionPlayer& inner_;
    bool started_ = false;
};

} // namespace

int weaponForMission(int mission) {
    if (mission >= 20) return 4;
    if (mission >= 10) return 3;
    if (mission >= 4) return 2;
    return 1;
}

int runSoak(FrameStep& step, const Options& o, float dt) {
    Engine& engine = step.engine();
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
        const float own = missionTimeLimit(mission);
        const float left = static_cast<float>(total - elapsed());
        const float limit = std::min(own, left);
        const MissionResult r = runMission(step, checked, dt, limit);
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
            Input in;
            if (!pressed)
                if (Button* b = buttonBoundTo(engine, op, true)) {
                    in.press(uniquePath(b->object()));
                    pressed = true;
                }
            step.run(in, dt);
            st.check();
            if (st.failed() || (pressed && (engine.sceneName() != before || o.mission))) break;
        }
        if (st.failed()) break;
        if (pressed) ++byButton;
        // A few frames of the scene it led to (the menu, or the mission again) before going on.
        st.limit = 0;
        for (int f = 0; f < 15; ++f) {
            step.run(Input{}, dt);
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
                      "times by its button and %ld by its key, paused %ld times and resumed %ld by the button",
                      rs.shots, rs.zoomSteps, rs.infraredByButton, rs.infraredByKey, rs.pauses, rs.resumes);
        std::cout << buf << std::endl;
    }
    if (st.failed()) {
        std::cout << "soak: VIOLATION: " << st.violation << std::endl;
        return 1;
    }
    return 0;
}

} // namespace tg
