#include "app/core/MissionRun.h"

#include "app/core/MissionPlayer.h"
#include "menus/MissionScenes.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "mission/SelfDamage.h"
#include "mission/Timer.h"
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
    engine.settings().setInt("StartDeerlevel", mission);
    if (weapon != 0) engine.settings().setInt("Sniper", weapon);
    engine.time().timeScale = 1.f;
    return engine.loadSceneNow(scene);
}

namespace {

bool shown(const Ref<SceneObject>& panel) { return panel && panel->activeInTree(); }

/// The log lines written since `mark` that contain `text`.
bool loggedSince(std::size_t mark, const char* text) {
    const auto& lines = Log::lines();
    for (std::size_t i = mark < lines.size() ? mark : lines.size(); i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return true;
    return false;
}

std::string failureReason(Engine& engine, std::size_t logMark) {
    if (SelfDamage::gameOver) return "killed";
    if (Timer::timeOver) return "time over";
    // The guarded zones and the protected deer's zones say why in the log.
    if (loggedSince(logMark, "Game Over func here")) return "an animal reached the guarded zone";
    if (loggedSince(logMark, "Game Over func")) return "the protected deer was shot";
    if (engine.findWithTag("prey")) return "the protected deer was killed";
    return "mission failed";
}

} // namespace

MissionResult runMission(Engine& engine, MissionPlayer& player, float dt, float limitSeconds) {
    MissionResult r;
    const double start = engine.time().time;
    const std::size_t logMark = Log::lines().size();
    // Frames go on counting while game time stands still (pause), so the frame limit is generous.
    const auto frameLimit = static_cast<std::uint64_t>(limitSeconds / dt) * 4 + 600;
    for (std::uint64_t frame = 0; frame < frameLimit && !engine.quitRequested(); ++frame) {
        player.beforeFrame(engine);
        engine.runFrame(dt);
        r.seconds = static_cast<float>(engine.time().time - start);
        if (r.huntStart < 0.f && LevelManager::levelsActivated) r.huntStart = r.seconds;
        GameManagerScript* gm = GameManagerScript::Instance.get();
        if (gm && shown(gm->levelCompletePanel)) {
            r.ended = r.complete = true;
            return r;
        }
        if (gm && shown(gm->gameOverPanel)) {
            r.ended = true;
            r.reason = failureReason(engine, logMark);
            return r;
        }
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
