#include "app/core/Headless.h"

#include "app/core/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#ifndef TALLGRASS_SCENES_DIR
#define TALLGRASS_SCENES_DIR "scenes"
#endif

namespace tg {

std::string resolveScenesDir(const Options& o) {
    if (!o.scenesDir.empty()) return o.scenesDir;
    if (const char* env = std::getenv("TALLGRASS_SCENES_DIR"); env && *env) return env;
    return TALLGRASS_SCENES_DIR;
}

EngineConfig makeEngineConfig(const Options& o) {
    EngineConfig c;
    c.scenesDir = resolveScenesDir(o);
    c.dataDir = Settings::defaultDataDir(o.dataDir.empty() ? nullptr : o.dataDir.c_str());
    c.seed = o.seed;
    return c;
}

int runHeadless(const Options& o) {
    Engine engine(makeEngineConfig(o));
    const float dt = 1.f / o.fps;
    int status = 0;
    if (!o.script.empty()) {
        ScriptRunner runner(engine, o.fps, {}, std::cout);
        status = runner.runFile(o.script);
    } else {
        if (!engine.loadSceneNow("splash")) return 2;
        const long frames = o.seconds >= 0 ? std::lround(o.seconds * o.fps) : std::lround(10 * o.fps);
        for (long i = 0; i < frames && !engine.quitRequested(); ++i) engine.runFrame(dt);
    }
    engine.settings().flush();
    return status;
}

} // namespace tg
