// Fuzz target: a headless script. The fixture scene is loaded, then the bytes run as a
// script against it, with the stored settings in memory. Frames are rationed per input so a
// script asking for a million frames costs the fuzzer no more than a short one.
//
// Promises: no script crashes the runner; the exit status is 0, 1 or 2; a script stopped
// with status 2 ends with one line naming the script and the line.

#include "FuzzSupport.h"

#include "app/core/FrameStep.h"
#include "app/core/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace tg;

namespace {

struct OutOfFrames {};
constexpr int kFrameBudget = 120;

bool endsWithStopLine(const std::string& out) {
    if (out.empty() || out.back() != '\n') return false;
    const std::size_t start = out.rfind('\n', out.size() - 2);
    const std::string last = out.substr(start == std::string::npos ? 0 : start + 1);
    const std::string prefix = "fuzz.txt:";
    if (last.rfind(prefix, 0) != 0) return false;
    std::size_t i = prefix.size();
    while (i < last.size() && last[i] >= '0' && last[i] <= '9') ++i;
    return i > prefix.size() && last.compare(i, 2, ": ") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& engine = fuzz::sharedEngine();
    if (!engine.loadSceneNow("tiny")) fuzz::broken("the fixture scene does not load: " + Log::lines().back());

    int frames = 0;
    FrameStep step(engine);
    ScriptRunner::Hooks hooks;
    hooks.stepFrame = [&](const Input& in) {
        if (++frames > kFrameBudget) throw OutOfFrames{};
        step.run(in, 1.f / 60);
    };
    std::ostringstream out;
    ScriptRunner runner(engine, 60.f, hooks, out);
    int status = 0;
    try {
        status = runner.runText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const OutOfFrames&) {
        return 0;
    }
    // TG_FUZZ_VERBOSE=1 shows what a replayed input did, for working out a crash.
    if (const char* v = std::getenv("TG_FUZZ_VERBOSE"); v && *v == '1') std::fprintf(stderr, "%s", out.str().c_str());
    if (status < 0 || status > 2) fuzz::broken("exit status " + std::to_string(status));
    if (status == 2 && !endsWithStopLine(out.str())) fuzz::broken("a stopped script did not end with its reason:\n" + out.str());
    return 0;
}
