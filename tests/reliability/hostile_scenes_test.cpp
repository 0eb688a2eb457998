// Scene files built to hurt: numbers beyond any range, trees nested past any stack, template
// cycles and noise. Each fails with one log line naming the file and the problem, and never
// takes the program down. The first three came from the fuzz targets.

#include "Support.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Probe.h"
#include "platform/SceneObject.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include "platform/SceneLoader.h"
#include "platform/Terrain.h"

#include <climits>
#include <random>

#include <sys/resource.h>

namespace tg::test {
namespace {

// `depth` objects, each the only child of the one before.
std::string nestedScene(int depth) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < depth; ++i) s += i + 1 < depth ? R"({"name":"N","children":[)" : R"({"name":"N"})";
    for (int i = 0; i + 1 < depth; ++i) s += "]}";
    return s + "]}";
}

// A scene that must be refused, and what its one line must say.
struct RefusedCase {
    const char* name;
    std::string text;
    std::vector<std::string> says;
};

class HostileScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }

    // Loads `text` as scene "hostile"; returns the last log line, empty when it loaded.
    std::string load(const std::string& text) {
        writeFile(dir_ / "hostile.json", text);
        Log::clear();
        Engine engine(EngineConfig{dir_.path(), {}, 1});
        if (engine.loadSceneNow("hostile")) return {};
        EXPECT_EQ(engine.scene(), nullptr);
        return Log::lines().empty() ? std::string("(no log line)") : Log::lines().back();
    }

    // Each fails with one readable line that names the file and says what it must.
    template <std::size_t N>
    void expectEachRefused(const RefusedCase (&cases)[N]) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string line = load(c.text);
            ASSERT_FALSE(line.empty()) << "it loaded";
            EXPECT_NE(line.find("hostile.json"), std::string::npos) << line.substr(0, 600);
            for (const auto& part : c.says) EXPECT_NE(line.find(part), std::string::npos) << line.substr(0, 600);
            EXPECT_LT(line.size(), 2000u) << "one readable line";
        }
    }

    ScratchDir dir_{"tg-hostile-scenes"};
};

TEST_F(HostileScenesTest, EachFailsWithOneLineNamingFileAndProblem) {
    writeFile(dir_ / "CycleA.json", R"({"objects":[{"name":"A","template":"CycleB"}]})");
    writeFile(dir_ / "CycleB.json", R"({"objects":[{"name":"B","template":"CycleA"}]})");
    const RefusedCase cases[] = {
        // Found by the scene fuzz target: the loader took these down (an uncaught exception).
        {"number beyond a double", R"({"objects":[{"name":"A","position":[-1e362,0,0]}]})", {"broken JSON", "-1e362"}},
        {"number beyond a double, bare", "-1e362", {"broken JSON", "number overflow"}},
        // Converting these to an int was undefined.
        {"huge float for an int field", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":1e300}]}]})",
         {"/A", "Probe.count", "out of range"}},
        {"float just past the int range", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":2147483648.0}]}]})",
         {"/A", "Probe.count", "out of range"}},
        {"fraction for an int field", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":2.5}]}]})",
         {"/A", "Probe.count", "whole number"}},
        // Ran the loader out of stack.
        {"children 100000 deep", nestedScene(100000), {"nested deeper than 128 levels"}},
        {"children 129 deep", nestedScene(129), {"nested deeper than 128 levels"}},
        {"templates that copy each other", R"({"objects":[{"name":"Top","template":"CycleA"}]})",
         {"/Top", "CycleA"}},
        {"array of arrays for objects", std::string(50000, '[') + std::string(50000, ']'), {"objects: expected an array"}},
    };
    expectEachRefused(cases);
}

TEST_F(HostileScenesTest, TreesUpToTheDepthLimitLoad) {
    EXPECT_EQ(load(nestedScene(128)), "");
    EXPECT_EQ(load(R"({"objects":[{"name":"A","components":[{"type":"Probe","count":-2147483648.0}]}]})"), "");
}

// Found by the script fuzz target: a float argument beyond the int range, handed to an
// operation that takes an int, was an undefined conversion. It comes out as the nearest int.
TEST_F(HostileScenesTest, ButtonArgumentsBeyondTheIntRangeArriveAsTheNearestInt) {
    struct Case {
        const char* arg;
        int count;
    };
    const Case cases[] = {{"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"3e9", INT_MAX}, {"-7.9", -7}, {"12", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        writeFile(dir_ / "button.json", std::string(R"({"objects":[
            {"name":"Target","components":[{"type":"Probe"}]},
            {"name":"Press","components":[{"type":"Button","onClick":[
                {"target":"/Target","component":"Probe","op":"Add","arg":)") + c.arg + "}]}]}]}");
        Engine engine(EngineConfig{dir_.path(), {}, 1});
        ASSERT_TRUE(engine.loadSceneNow("button")) << Log::lines().back();
        ASSERT_TRUE(engine.scene()->findPath("/Press")->get<Button>()->press());
        EXPECT_EQ(engine.scene()->findPath("/Target")->get<Probe>()->count, c.count);
    }
}

TEST_F(HostileScenesTest, NoiseNeverLoadsAndNeverCrashes) {
    std::mt19937 rng(90210u);
    const std::string jsonish = R"({}[]":,0123456789-.e truefalsnul"objects""children""components""type""template")";
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE("noise " + std::to_string(i));
        std::string text(1 + rng() % 2048, '\0');
        for (char& ch : text) ch = i % 2 ? jsonish[rng() % jsonish.size()] : static_cast<char>(rng() & 0xff);
        const std::string line = load(text);
        if (line.empty()) continue;  // noise that happens to be a scene is fine
        EXPECT_NE(line.find("hostile.json"), std::string::npos) << line.substr(0, 300);
    }
}

// ---- fan-out: a few small files that would make billions of objects ------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Templates T0 (`leaf`) to T`levels`, each holding two copies of the one before.
void doublingTemplates(const fs::path& dir, int levels, const std::string& leaf = R"({"name":"T0"})") {
    writeFile(dir / "T0.json", R"({"objects":[)" + leaf + "]}");
    for (int i = 1; i <= levels; ++i) {
        const std::string prev = "T" + std::to_string(i - 1);
        writeFile(dir / ("T" + std::to_string(i) + ".json"),
                  R"({"objects":[{"name":"T)" + std::to_string(i) + R"(","children":[{"name":"a","template":")" + prev +
                      R"("},{"name":"b","template":")" + prev + R"("}]}]})");
    }
}

// `count` copies of template `name` side by side.
std::string copies(const std::string& name, int count) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < count; ++i) s += std::string(i ? "," : "") + R"({"name":"C)" + std::to_string(i) + R"(","template":")" + name + R"("})";
    return s + "]}";
}

// Loads `text` as scene "hostile" in a child process held to 1 GB of memory (not under the
// address sanitizer, which reserves far more address space than that for itself); returns
// the last log line, "(loaded)" when it loaded.
std::string loadHeldToOneGigabyte(const fs::path& dir, const std::string& text) {
    writeFile(dir / "hostile.json", text);
    return runGuarded(
        [&] {
            if (!kSanitized) {
                const rlimit oneGigabyte{1024ul * 1024ul * 1024ul, 1024ul * 1024ul * 1024ul};
                ::setrlimit(RLIMIT_AS, &oneGigabyte);
            }
            Log::setEcho(false);
            Engine engine(EngineConfig{dir, {}, 1});
            if (engine.loadSceneNow("hostile")) return std::string("(loaded)");
            return Log::lines().empty() ? std::string("(no log line)") : Log::lines().back();
        },
        // Only a guard against a load that runs away; the refusal takes well under a second.
        kSanitized ? 120 : 20);
}

TEST_F(HostileScenesTest, LoadsThatWouldMakeTooMuchAreRefusedWithOneLineNamingTheTemplateChain) {
    // Each T<n> makes 2^n objects: T30 a billion. A leaf with a list of 5000 entries, or a
    // name of 100 kB, weighs as much as thousands of objects.
    doublingTemplates(dir_.path(), 30);
    writeFile(dir_ / "Flats.json",
              R"({"objects":[{"name":"Flats","components":[{"type":"Terrain","resolution":2,"flats":[)" + [] {
                  std::string f;
                  for (int i = 0; i < 5000; ++i) f += std::string(i ? "," : "") + "[1,1,1,1]";
                  return f;
              }() + "]}]}]}");
    writeFile(dir_ / "Named.json", R"({"objects":[{"name":")" + std::string(100000, 'n') + R"("}]})");
    const RefusedCase cases[] = {
        {"templates doubling thirty times", R"({"objects":[{"name":"Top","template":"T30"}]})",
         {"more than 200000 pieces", "template chain: hostile.json at /Top > T30.json at /T30/a", "T16.json"}},
        {"many copies of a template within the limit", copies("T15", 100), {"more than 200000 pieces", "/C"}},
        {"copies of a long list", copies("Flats", 100), {"more than 200000 pieces", "template \"Flats\""}},
        {"copies of a long name", copies("Named", 200), {"more than 200000 pieces", "template \"Named\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = loadHeldToOneGigabyte(dir_.path(), c.text);
        ASSERT_NE(line, "(loaded)");
        for (const auto& part : c.says) EXPECT_NE(line.find(part), std::string::npos) << line.substr(0, 600);
        EXPECT_LT(line.size(), 2000u) << "one readable line";
    }
}

TEST_F(HostileScenesTest, AFailedLoadForgetsItsTemplatesSoTheSameRefusalComesAgain) {
    doublingTemplates(dir_.path(), 20);
    writeFile(dir_ / "hostile.json", R"({"objects":[{"name":"Top","template":"T20"}]})");
    Engine engine(EngineConfig{dir_.path(), {}, 1});
    EXPECT_FALSE(engine.loadSceneNow("hostile"));
    const std::string first = Log::lines().back();
    // Had T0 to T15 stayed kept, the second load would go further and make more.
    EXPECT_FALSE(engine.loadSceneNow("hostile"));
    EXPECT_EQ(Log::lines().back(), first);
    // A template within the limit still loads and is copied at run time.
    writeFile(dir_ / "small.json", copies("T10", 3));
    ASSERT_TRUE(engine.loadSceneNow("small")) << Log::lines().back();
    EXPECT_EQ(engine.objectCount(), 3u * 2047u);
}

TEST_F(HostileScenesTest, DeepAndLongFilesAreRefusedWithOneLine) {
    // Each template a chain of 100 objects ending in a copy of the next: deeper than any tree
    // may be once copied, though no file alone is.
    for (int i = 0; i < 4; ++i) {
        std::string chain = nestedScene(100);
        if (i < 3) {
            const std::string last = R"({"name":"N"})";
            chain.replace(chain.rfind(last), last.size(), R"({"name":"N","children":[{"name":"Next","template":"Deep)" +
                                                             std::to_string(i + 1) + R"("}]})");
        }
        writeFile(dir_ / ("Deep" + std::to_string(i) + ".json"), chain);
    }
    // Forty templates, each holding the next.
    for (int i = 0; i < 40; ++i)
        writeFile(dir_ / ("Link" + std::to_string(i) + ".json"),
                  R"({"objects":[{"name":"L","children":[)" +
                      (i < 39 ? R"({"name":"Next","template":"Link)" + std::to_string(i + 1) + R"("})" : std::string()) +
                      "]}]}");
    const std::string components = [] {
        std::string s = R"({"objects":[{"name":"A","components":[)";
        for (int i = 0; i < 300; ++i) s += std::string(i ? "," : "") + R"({"type":"Probe"})";
        return s + "]}]}";
    }();
    const std::string longList = [] {
        std::string s = R"({"objects":[{"name":"A","components":[{"type":"Terrain","resolution":2,"flats":[)";
        for (int i = 0; i < 10001; ++i) s += std::string(i ? "," : "") + "[1,1,1,1]";
        return s + "]}]}]}";
    }();
    const RefusedCase cases[] = {
        {"templates nesting children past the depth limit", R"({"objects":[{"name":"Top","template":"Deep0"}]})",
         {"deeper than 128 levels", "template chain"}},
        {"templates inside templates forty deep", R"({"objects":[{"name":"Top","template":"Link0"}]})",
         {"templates nested more than 32 deep", "template chain: hostile.json at /Top"}},
        {"three hundred components on one object", components, {"/A", "at most 256"}},
        {"a list of 10001 entries", longList, {"/A", "Terrain.flats", "at most 10000"}},
    };
    expectEachRefused(cases);

    // A file too big is refused without being read: a sparse file costs no disk.
    writeFile(dir_ / "hostile.json", R"({"objects":[]})");
    fs::resize_file(dir_ / "hostile.json", 100u * 1024u * 1024u);
    Log::clear();
    Engine engine(EngineConfig{dir_.path(), {}, 1});
    EXPECT_FALSE(engine.loadSceneNow("hostile"));
    EXPECT_NE(Log::lines().back().find("the file is 100 MiB; at most 16 MiB is read"), std::string::npos) << Log::lines().back();
}

// Every flat area costs the samples it reaches; thousands of them used to keep a load busy
// for a minute. Past the first 64 they are left out, with a line.
TEST_F(HostileScenesTest, ATerrainWithThousandsOfFlatsUsesTheFirstSixtyFourWithALine) {
    auto scene = [](int flats) {
        std::string s = R"({"objects":[{"name":"Ground","components":[{"type":"Terrain","resolution":257,"size":[256,20,256],"flats":[)";
        for (int i = 0; i < flats; ++i)
            s += std::string(i ? "," : "") + "[" + std::to_string(8 + (i * 37) % 240) + "," + std::to_string(8 + (i * 53) % 240) +
                 ",200," + std::to_string(i % 7) + "]";
        return s + "]}]}]}";
    };
    writeFile(dir_ / "many.json", scene(10000));
    writeFile(dir_ / "first.json", scene(64));
    Engine many(EngineConfig{dir_.path(), {}, 1});
    ASSERT_TRUE(many.loadSceneNow("many")) << Log::lines().back();
    EXPECT_TRUE(Log::contains("10000 flat areas; only the first 64 are used"));
    Engine first(EngineConfig{dir_.path(), {}, 1});
    ASSERT_TRUE(first.loadSceneNow("first"));
    const Terrain* a = many.scene()->findPath("/Ground")->get<Terrain>();
    const Terrain* b = first.scene()->findPath("/Ground")->get<Terrain>();
    EXPECT_EQ(a->heights(), b->heights());
}

// The shipped scenes sit far below every load limit, so the limits never touch a real game.
TEST_F(HostileScenesTest, TheShippedScenesAreFarBelowTheLoadLimit) {
    Engine engine(EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1});
    for (const char* scene : {"splash", "MainMenu", "2", "3"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine.loadSceneNow(scene)) << Log::lines().back();
        EXPECT_LT(engine.loadTally().pieces, SceneLoader::kMaxLoadPieces / 10);
    }
}

} // namespace
} // namespace tg::test
