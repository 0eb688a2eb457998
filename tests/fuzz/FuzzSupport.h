#pragma once
// What the fuzz targets share: a component with a field of every kind the loader knows,
// a scratch folder per process, and a way to stop on a broken promise.
//
// The same targets build two ways: as libFuzzer programs (tools/fuzz.sh, clang), and as
// plain programs that replay the corpus and every crash once found (the normal build).

#include "platform/Component.h"
#include "platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tg {
class Engine;
}

namespace tg::fuzz {

/// Every field type the loader can read, so a scene or a script can reach every codec.
class FuzzProbe : public Component {
public:
    int count = 0;
    float speed = 1.f;
    bool flag = false;
    std::string label;
    Vec2 size{1, 1};
    Vec3 offset{0, 0, 0};
    Vec4 color{1, 1, 1, 1};
    Ref<SceneObject> target;
    Ref<FuzzProbe> buddy;
    TemplateRef prefab;
    std::vector<int> counts;
    std::vector<Vec3> points;
    std::vector<std::string> names;
    std::vector<Ref<SceneObject>> targets;

    void onCreate() override;
    void onFrame() override;
    // Wrapping sums: a script may add any int, and the probe must not be the thing that breaks.
    void Tick() { Add(1); }
    void Add(int n) { count = static_cast<int>(static_cast<unsigned>(count) + static_cast<unsigned>(n)); }
    void Say(std::string text) { label = std::move(text); }
    void Spawn();
};

/// The engine the scene and script targets share, on a scenes folder holding the fixture.
/// Making an engine costs more than most inputs (the physics world sets up its memory
/// pools), so one lives for the whole process and is put back to a fresh state before each
/// input: no scene, time and random numbers from the start, no input, empty settings in
/// memory, an empty log. Templates stay cached; they are the fixture's and never change.
Engine& sharedEngine();
/// The scenes folder of sharedEngine(); inputs may be written into it.
const std::filesystem::path& sharedScenesDir();

/// A folder of this process's own, emptied at start, on tmpfs when there is one (the
/// settings target writes and syncs a file per input).
const std::filesystem::path& scratchDir();
/// The fixture scenes and templates of the fuzz targets.
std::filesystem::path fixtureDir();

void writeBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
std::string readBytes(const std::filesystem::path& file);
/// Empties `dir` (creating it when missing).
void resetDir(const std::filesystem::path& dir);
/// Copies every file of the fixture folder into `dir`.
void copyFixture(const std::filesystem::path& dir);

/// Turns the log echo off and keeps the log short: a fuzzer writes millions of lines.
void quietLog();

/// A promise of the code under test did not hold: prints why and aborts, which the fuzzer
/// reports as a crash with the input that caused it.
[[noreturn]] void broken(std::string_view what);

/// A log line or a message meant for a player is one line.
void expectOneLine(std::string_view text, std::string_view where);

} // namespace tg::fuzz
