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

#include <climits>
#include <random>

namespace tg::test {
namespace {

// `depth` objects, each the only child of the one before.
std::string nestedScene(int depth) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < depth; ++i) s += i + 1 < depth ? R"({"name":"N","children":[)" : R"({"name":"N"})";
    for (int i = 0; i + 1 < depth; ++i) s += "]}";
    return s + "]}";
}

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

    ScratchDir dir_{"tg-hostile-scenes"};
};

TEST_F(HostileScenesTest, EachFailsWithOneLineNamingFileAndProblem) {
    writeFile(dir_ / "CycleA.json", R"({"objects":[{"name":"A","template":"CycleB"}]})");
    writeFile(dir_ / "CycleB.json", R"({"objects":[{"name":"B","template":"CycleA"}]})");
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> says;
    };
    const Case cases[] = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = load(c.text);
        ASSERT_FALSE(line.empty()) << "it loaded";
        EXPECT_NE(line.find("hostile.json"), std::string::npos) << line.substr(0, 300);
        for (const auto& part : c.says) EXPECT_NE(line.find(part), std::string::npos) << line.substr(0, 300);
        EXPECT_LT(line.size(), 2000u) << "one readable line";
    }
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

} // namespace
} // namespace tg::test
