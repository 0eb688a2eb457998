/*
 * Loads the scene of one mission and drives frames until an end panel shows or a limit is passed.
 * startMission stores the mission and weapon, then loads the scene. runMission lets the player
 * fill each frame's input, steps the engine and asks MissionWatch for the outcome, which describe
 * turns into one line of text.
 */
#include "app/core/MissionRun.h"

#include "app/core/FrameStep.h"
#include "app/core/MissionPlayer.h"
#include "menus/MissionScenes.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "mission/SettingsKeys.h"
#include "mission/StoredProgress.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <cstdio>

namespace tg {

bool startMission(Engine& engine, int mission, int weapon) {
    const char* scene = gameSceneForMission(mission);
    if (!scene) {
        Log::error("mission " + std::to_string(mission) + " is in no game scene");
        return false;
    }
    // A mission started straight from the command line finds the store as the menu would
    // have left it on a first run: with the sound on.
    writeFirstRun(engine.settings());
    // Stored before the load, so that the new scene can read them from its first moment.
    engine.settings().setInt(keys::kStartDeerlevel, mission);
    if (weapon != 0) engine.settings().setInt(keys::kSniper, weapon);
    // A scale of 0 left by a pause would otherwise keep game time standing still.
    engine.time().timeScale = 1.f;
    return engine.loadSceneNow(scene);
}

namespace {

bool shown(const Ref<SceneObject>& panel) { return panel && panel->activeInTree(); }

std::string failureReason(const GameManagerScript& gm) {
    const char* why = describeFailure(gm.failReason());
    return *why ? why : "mission failed";
}

} // namespace

// Seconds count from this moment, so build the watch after the scene has loaded. The engine must
// outlive it.
MissionWatch::MissionWatch(const Engine& engine) : engine_(engine), start_(engine.time().time) {}

bool MissionWatch::ended(MissionResult& r) const {
    r.seconds = static_cast<float>(engine_.time().time - start_);
    // The first frame that sees the levels activated fixes this; later frames leave it alone.
    if (r.huntStart < 0.f && LevelManager::levelsActivated) r.huntStart = r.seconds;
    GameManagerScript* gm = GameManagerScript::Instance.get();
    if (gm && shown(gm->levelCompletePanel)) {
        r.ended = r.complete = true;
        return true;
    }
    if (gm && shown(gm->gameOverPanel)) {
        r.ended = true;
        r.reason = failureReason(*gm);
        return true;
    }
    return false;
}

float missionTimeLimit(int mission) {
    // Mission 1 reads timers[0]; a countdown of 120 gives a limit of 180.
    if (LevelManager* lm = LevelManager::instance.get())
        if (mission >= 1 && static_cast<std::size_t>(mission) <= lm->timers.size())
            return lm->timers[static_cast<std::size_t>(mission - 1)] + 60.f;
    return 300.f;
}

MissionResult runMission(FrameStep& step, MissionPlayer& player, float dt, float limitSeconds) {
    Engine& engine = step.engine();
    MissionResult r;
    const MissionWatch watch(engine);
    // Frames go on counting while game time stands still (pause), so the frame limit is generous.
    const auto frameLimit = static_cast<std::uint64_t>(limitSeconds / dt) * 4 + 600;
    // With a limit of 300 s and a dt of 0.02 this allows about 60600 frames. dt must be above 0.
    for (std::uint64_t frame = 0; frame < frameLimit && !engine.quitRequested(); ++frame) {
        Input in;
        player.beforeFrame(engine, in);
        step.run(in, dt);
        if (watch.ended(r)) return r;
        // Tested after the watch, so a mission that ends on the frame crossing the limit still
        // counts as ended.
        if (r.seconds > limitSeconds) break;
    }
    r.reason = "no end after " + std::to_string(static_cast<int>(limitSeconds)) + " s";
    return r;
}

std::string describe(int mission, const MissionResult& r) {
    char buf[160];
    if (r.complete) std::snprintf(buf, sizeof buf, "mission %d: complete in %.1f s", mission, static_cast<double>(r.seconds));
    else std::snprintf(buf, sizeof buf, "mission %d: failed (%s) at %.1f s", mission, r.reason.c_str(), static_cast<double>(r.seconds));
    return buf;
}

} // namespace tg
