/*
 * Picks and runs one kind of windowless run from the options, and turns its outcome into an exit
 * status. Validation and replay branch off before an engine is made here. A script, a soak, a
 * mission or the plain splash run share one engine and one FrameStep, so a recorder attached to
 * that step sees their frames. Afterwards the record is finished and the settings are flushed
 * before the status is returned.
 */
#include "app/core/Headless.h"

#include "app/core/FrameStep.h"
#include "app/core/MissionPlayer.h"
#include "app/core/MissionRun.h"
#include "app/core/RandomPlayer.h"
#include "app/core/Record.h"
#include "app/core/Replay.h"
#include "app/core/ScriptRunner.h"
#include "app/core/Soak.h"
#include "app/core/StopSignals.h"
#include "app/core/Validator.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#ifndef TALLGRASS_SCENES_DIR
#define TALLGRASS_SCENES_DIR "scenes"
#endif

namespace tg {

std::string resolveScenesDir(const Options& o) {
    if (!o.scenesDir.empty()) return o.scenesDir;
    // A variable that is set but empty counts as not set, so the built-in folder is used.
    if (const char* env = std::getenv("TALLGRASS_SCENES_DIR"); env && *env) return env;
    return TALLGRASS_SCENES_DIR;
}

EngineConfig makeEngineConfig(const Options& o) {
    EngineConfig c;
    c.scenesDir = resolveScenesDir(o);
    // A null pointer, not an empty string, tells defaultDataDir that no folder was given.
    c.dataDir = Settings::defaultDataDir(o.dataDir.empty() ? nullptr : o.dataDir.c_str());
    c.seed = o.seed;
    c.playerData = true;
    return c;
}

namespace {

/// Checks every shipped scene and template; one line per problem on standard output.
int runValidation(const Options& o) {
    Log::setEcho(false);
    const auto problems = validateScenes(shippedScenes(resolveScenesDir(o)));
    Log::setEcho(true);
    for (const auto& p : problems) std::cout << p << "\n";
    std::cout.flush();
    // Status 1 means problems were found, which keeps it apart from the 2 used for bad options.
    return problems.empty() ? 0 : 1;
}

/// A player that never touches anything: the mission stays at its briefing.
class NobodyPlaying : public MissionPlayer {
public:
    void beforeFrame(Engine&, Input&) override {}
};

/// Starts a mission as the menu would and runs it with the bot or the idle player until it
/// ends; with neither, it runs --seconds (10 by default) with nobody at the controls.
int runMissionFromCommandLine(FrameStep& step, const Options& o, float dt) {
    if (!startMission(step.engine(), o.mission, o.weapon)) return 2;
    std::unique_ptr<MissionPlayer> player = makeMissionPlayer(o);
    if (!player) player = std::make_unique<NobodyPlaying>();
    const bool playing = o.bot || o.idle || o.random;
    // A zero limit with a player is replaced by the mission's own time limit, so `--bot --seconds
    // 0` plays as if --seconds were left out. With nobody playing, zero stays zero.
    float limit = o.seconds >= 0 ? o.seconds : (playing ? 0.f : 10.f);
    // Long enough for the briefing, the whole countdown and the end panels' delays.
    if (limit <= 0.f && playing) limit = missionTimeLimit(o.mission);
    const MissionResult r = runMission(step, *player, dt, limit);
    if (std::getenv("TALLGRASS_BOT_TRACE") && r.huntStart >= 0.f)
        std::cerr << "hunt began at " << r.huntStart << " s, lasted " << r.seconds - r.huntStart << " s\n";
    // Still being on at the limit is the expected end when nobody plays, so it counts as success.
    // With a player, only a completed mission gives 0.
    if (!playing && !r.ended) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "mission %d: still on at %.1f s", o.mission, static_cast<double>(r.seconds));
        std::cout << buf << std::endl;
        return 0;
    }
    std::cout << describe(o.mission, r) << std::endl;
    return r.complete ? 0 : 1;
}

} // namespace

std::unique_ptr<MissionPlayer> makeMissionPlayer(const Options& o) {
    if (o.bot) return makeBotPlayer();
    if (o.idle) return makeIdlePlayer();
    if (o.random) return makeRandomPlayer(o.seed);
    return nullptr;
}

RecordStart recordStartOf(const Options& o) {
    if (o.mission) return {RecordStart::Kind::Mission, {}, o.mission, o.weapon};
    return {RecordStart::Kind::Scene, "splash", 0, 0};
}

int runHeadless(const Options& o) {
    if (o.validate) return runValidation(o);
    if (!o.replay.empty()) return runReplayHeadless(o);
    Engine engine(makeEngineConfig(o));
    // Declared after the engine so that it is destroyed first; its destructor still uses the
    // engine.
    FrameStep step(engine);
    const StopSignals stopSignals(engine);
    const float dt = 1.f / o.fps;
    Recorder recorder;
    if (!o.record.empty()) {
        std::string error;
        if (!recorder.open(o.record, engine, o.seed, dt, recordStartOf(o), error)) {
            std::cerr << error << std::endl;
            return 2;
        }
        recorder.attach(step);
    }
    int status = 0;
    if (!o.script.empty()) {
        // The runner gets a callback instead of the step, so scripted frames take the same path,
        // and the same fixed `dt`, as the other runs.
        ScriptRunner runner(engine, o.fps, {[&](const Input& in) { step.run(in, dt); }, {}}, std::cout);
        status = runner.runFile(o.script);
    } else if (o.soak >= 0) {
        status = runSoak(step, o, dt);
    } else if (o.mission) {
        status = runMissionFromCommandLine(step, o, dt);
    } else {
        if (!engine.loadSceneNow("splash")) return 2;
        // Seconds become a whole number of frames: 2.5 s at 60 frames a second is 150, and the
        // default 10 s is 600.
        const long frames = o.seconds >= 0 ? std::lround(o.seconds * o.fps) : std::lround(10 * o.fps);
        for (long i = 0; i < frames && !engine.quitRequested(); ++i) step.run(Input{}, dt);
    }
    recorder.finish(engine);
    engine.settings().flush();
    // A stop signal overrides the run's own status, by the shell's custom of 128 plus the signal
    // number: an interrupt, signal 2, gives 130. It is looked at last, so a stopped run still has
    // its record finished and settings flushed.
    if (const int signal = StopSignals::received()) {
        std::cerr << "tallgrass: stopped by " << StopSignals::name(signal) << std::endl;
        return 128 + signal;
    }
    return status;
}

} // namespace tg
