/*
 * Gives the fuzz targets one long-lived engine, scratch folders and a probe component, and turns a
 * failed expectation into an abort. The first call to sharedEngine() makes the scratch folder,
 * fills its scenes folder from the fixture and builds the engine on it; later calls only reset
 * that engine. Folder and engine live in function statics, so each is set up once per process, on
 * first use. Helpers that meet a failure they cannot pass over end in broken(), which does not
 * return.
 */
#include "FuzzSupport.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

#ifndef TG_FUZZ_FIXTURE_DIR
#error "TG_FUZZ_FIXTURE_DIR must name tests/fuzz/fixture"
#endif

namespace tg::fuzz {

namespace fs = std::filesystem;

void FuzzProbe::onCreate() { label += "+"; }

void FuzzProbe::onFrame() {
    // Follows its references every frame, as game components do: a dangling one must read
    // as null, never as freed memory.
    if (SceneObject* t = target.get()) offset = t->position();
    // A probe that is its own buddy gets false, since its count is never above itself.
    if (FuzzProbe* b = buddy.get()) flag = b->count > count;
    for (const auto& r : targets)
        if (SceneObject* o = r.get()) points.push_back(o->position());
    // Keeps the list bounded over long runs: from empty, three live targets give 63 points after
    // 21 frames, and the 22nd makes 66 and clears them.
    if (points.size() > 64) points.clear();
}

void FuzzProbe::Spawn() {
    // While target is live, onFrame keeps overwriting offset, so the copy follows the target
    // rather than a loaded offset.
    if (prefab) engine().instantiate(prefab, offset, Quat(1, 0, 0, 0));
}

TG_COMPONENT(FuzzProbe) {
    c.field("count", &FuzzProbe::count);
    c.field("speed", &FuzzProbe::speed);
    c.field("flag", &FuzzProbe::flag);
    c.field("label", &FuzzProbe::label);
    c.field("size", &FuzzProbe::size);
    c.field("offset", &FuzzProbe::offset);
    c.field("color", &FuzzProbe::color);
    c.field("target", &FuzzProbe::target);
    c.field("buddy", &FuzzProbe::buddy);
    c.field("prefab", &FuzzProbe::prefab);
    c.field("counts", &FuzzProbe::counts);
    c.field("points", &FuzzProbe::points);
    c.field("names", &FuzzProbe::names);
    c.field("targets", &FuzzProbe::targets);
    c.op("Tick", &FuzzProbe::Tick);
    c.op("Add", &FuzzProbe::Add);
    c.op("Say", &FuzzProbe::Say);
    c.op("Spawn", &FuzzProbe::Spawn);
}

const fs::path& scratchDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("tg-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(d, ec);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

fs::path fixtureDir() { return fs::path(TG_FUZZ_FIXTURE_DIR); }

const fs::path& sharedScenesDir() {
    static const fs::path dir = [] {
        const fs::path d = scratchDir() / "scenes";
        resetDir(d);
        copyFixture(d);
        return d;
    }();
    return dir;
}

// The engine is never deleted, so its destructor does not run at exit. The fixed step is saved
// around the Time reset, which would otherwise replace it with the default. The log is cleared
// last, so lines written by the reset itself go too.
Engine& sharedEngine() {
    static Engine* engine = [] {
        quietLog();
        return new Engine(EngineConfig{sharedScenesDir(), {}, 1});
    }();
    engine->unloadScene();
    const float step = engine->time().fixedDeltaTime;
    engine->time() = Time{};
    engine->time().fixedDeltaTime = step;
    engine->input() = Input{};
    engine->audioVolume = 1.f;
    Random::seed(1);
    engine->settings().open({});  // no folder: an empty store in memory
    Log::clear();
    return *engine;
}

void writeBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) broken("cannot write the fuzz input to " + file.string());
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void resetDir(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) broken("cannot make the scratch folder " + dir.string() + ": " + ec.message());
}

// Takes only regular files directly in the fixture folder; subfolders are skipped.
void copyFixture(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(fixtureDir()))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
}

void quietLog() {
    Log::setEcho(false);
    Log::setCapacity(64);
    Log::clear();
}

// The view need not end in a null, so its length is passed to the format.
void broken(std::string_view what) {
    std::fprintf(stderr, "fuzz: broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

// Even a trailing newline counts: "bad file\n" is refused.
void expectOneLine(std::string_view text, std::string_view where) {
    if (text.empty()) broken(std::string(where) + ": empty message");
    if (text.find('\n') != std::string_view::npos) broken(std::string(where) + ": message of several lines: " + std::string(text));
}

} // namespace tg::fuzz
