// Names that would leave their folder: scene and template names in scripts, scene files and
// the engine's own loads never open a file outside the scenes folder, and a script that is
// not there is one clear line.
//
// Every case runs against a scenes folder with a valid scene right outside it, so a name
// that escaped would load something instead of failing.

#include "Support.h"

#include "app/core/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <tuple>

#include <sys/stat.h>

#ifndef TG_TALLGRASS_EXE
#error "TG_TALLGRASS_EXE must name the game program"
#endif

namespace tg::test {

// A component with a template field, as spawners have.
class TemplateHolder : public Component {
public:
    TemplateRef prefab;
};

TG_COMPONENT(TemplateHolder) { c.field("prefab", &TemplateHolder::prefab); }

namespace {

const char* kValidScene = R"({ "objects": [ { "name": "Loaded" } ] })";

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        scenes_ = root_ / "game" / "scenes";
        fs::create_directories(scenes_ / "sub");
        // Valid scenes and templates where an escaping name would find them.
        writeFile(root_ / "game" / "x.json", kValidScene);
        writeFile(root_ / "x.json", kValidScene);
        writeFile(scenes_ / "sub" / "x.json", kValidScene);
        writeFile(root_ / "game" / "Outside.json", kValidScene);
        // Inside: a scene to load, and a template to hold the field.
        writeFile(scenes_ / "inside.json",
                  R"({ "objects": [ { "name": "Holder", "components": [ { "type": "TemplateHolder" } ] } ] })");
        writeFile(scenes_ / "Inner.json", kValidScene);
    }
    void TearDown() override { Log::setEcho(true); }

    ScratchDir root_{"tg-paths"};
    fs::path scenes_;
};

// Names a script, a scene file or a component could pass, and none may be opened.
const char* const kEscapingNames[] = {
    "../x", "../../x", "..", "../game/x", "sub/x", "sub/../../x", "./inside", "..\\x", "/tmp/x", "", ".",
};

TEST_F(PathsTest, ScriptLoadOfAnEscapingNameStopsWithOneLine) {
    for (const char* name : kEscapingNames) {
        if (*name == '\0') continue;  // an empty word is no argument at all: a usage error, below
        SCOPED_TRACE(name);
        Engine engine(EngineConfig{scenes_, {}, 1});
        std::ostringstream out;
        ScriptRunner runner(engine, 60.f, {}, out);
        EXPECT_EQ(runner.runText(std::string("load ") + name + "\nprint-scene\n", "paths.txt"), 2);
        EXPECT_EQ(engine.scene(), nullptr) << "nothing was loaded";
        const auto lines = linesWith(out.str(), "");
        ASSERT_EQ(lines.size(), 1u) << out.str();
        EXPECT_EQ(lines[0].rfind("paths.txt:1: cannot load scene " + std::string(name), 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
    }
    Engine engine(EngineConfig{scenes_, {}, 1});
    std::ostringstream out;
    ScriptRunner runner(engine, 60.f, {}, out);
    EXPECT_EQ(runner.runText("load\n", "paths.txt"), 2);
    EXPECT_EQ(out.str(), "paths.txt:1: usage: load SCENE\n");
}

TEST_F(PathsTest, TemplateNamesInSceneFilesCannotEscape) {
    for (const char* name : kEscapingNames) {
        SCOPED_TRACE(name);
        const nlohmann::json asNode = {{"objects", {{{"name", "A"}, {"template", name}}}}};
        const nlohmann::json asField = {
            {"objects", {{{"name", "B"}, {"components", {{{"type", "TemplateHolder"}, {"prefab", name}}}}}}}};
        for (const auto& [file, doc, path] : {std::tuple{"as_node", asNode, "/A"}, std::tuple{"as_field", asField, "/B"}}) {
            // An empty "template" on a node means none; it opens nothing either way.
            if (*name == '\0' && std::string(file) == "as_node") continue;
            writeFile(scenes_ / (std::string(file) + ".json"), doc.dump());
            Engine engine(EngineConfig{scenes_, {}, 1});
            Log::clear();
            EXPECT_FALSE(engine.loadSceneNow(file));
            EXPECT_EQ(engine.scene(), nullptr);
            ASSERT_FALSE(Log::lines().empty());
            const std::string& line = Log::lines().back();
            EXPECT_NE(line.find(std::string(file) + ".json"), std::string::npos) << line;
            EXPECT_NE(line.find(path), std::string::npos) << line;
            EXPECT_NE(line.find("\"" + std::string(name) + "\""), std::string::npos) << line;
            EXPECT_TRUE(Log::contains("refused")) << "the name itself is refused, not looked for";
        }
    }
    // The same field takes a name from inside the folder.
    writeFile(scenes_ / "good.json",
              R"({ "objects": [ { "name": "B", "components": [ { "type": "TemplateHolder", "prefab": "Inner" } ] } ] })");
    Engine engine(EngineConfig{scenes_, {}, 1});
    ASSERT_TRUE(engine.loadSceneNow("good")) << Log::lines().back();
    EXPECT_EQ(engine.scene()->findPath("/B")->get<TemplateHolder>()->prefab.name, "Inner");
}

TEST_F(PathsTest, ScriptSetOfAnEscapingTemplateNameStopsWithOneLine) {
    Engine engine(EngineConfig{scenes_, {}, 1});
    ASSERT_TRUE(engine.loadSceneNow("inside"));
    for (const char* name : kEscapingNames) {
        SCOPED_TRACE(name);
        std::ostringstream out;
        ScriptRunner runner(engine, 60.f, {}, out);
        EXPECT_EQ(runner.runText(std::string("set /Holder TemplateHolder prefab \"") + name + "\"\n", "set.txt"), 2);
        const auto lines = linesWith(out.str(), "");
        ASSERT_EQ(lines.size(), 1u) << out.str();
        EXPECT_EQ(lines[0].rfind("set.txt:1: TemplateHolder.prefab: dangling reference: no template", 0), 0u) << lines[0];
        EXPECT_FALSE(engine.scene()->findPath("/Holder")->get<TemplateHolder>()->prefab);
    }
}

TEST_F(PathsTest, SceneSwitchesAndBackgroundLoadsRefuseEscapingNames) {
    Engine engine(EngineConfig{scenes_, {}, 1});
    ASSERT_TRUE(engine.loadSceneNow("inside"));
    for (const char* name : kEscapingNames) {
        SCOPED_TRACE(name);
        Log::clear();
        engine.loadScene(name);
        auto load = engine.loadSceneInBackground(name);
        for (int i = 0; i < 3; ++i) engine.runFrame(1.f / 60);
        EXPECT_EQ(engine.sceneName(), "inside") << "the running scene stays";
        EXPECT_TRUE(load->failed());
        EXPECT_TRUE(load->isDone());
        EXPECT_GE(Log::lines().size(), 1u);
    }
}

// The program, with --scenes pointing at a folder of its own.
TEST_F(PathsTest, TheProgramRefusesEscapingNamesInAnyScenesFolder) {
    struct Case {
        std::string scenesDir;
        std::string scene;
        int status;
        const char* says;  // on standard output
    };
    const std::string dir = scenes_.string();
    const Case cases[] = {
        {dir, "../x", 2, "cannot load scene ../x: scene name \"../x\" refused"},
        {dir, "../game/x", 2, "refused"},
        {dir, "..", 2, "refused"},
        {dir, "sub/x", 2, "refused"},
        {dir + "/../scenes", "../x", 2, "refused"},
        {dir + "/sub", "../inside", 2, "refused"},
        // A folder reached through ".." is still a folder; only names are held to it.
        {dir + "/../scenes", "Inner", 0, "scene = \"Inner\""},
        {dir + "/sub/..", "Inner", 0, "scene = \"Inner\""},
    };
    const fs::path script = root_ / "load.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE("--scenes " + c.scenesDir + ", load " + c.scene);
        writeFile(script, "load " + c.scene + "\nprint-scene\n");
        const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", (root_ / "data").string(),
                                        "--scenes", c.scenesDir, "--script", script.string()},
                                       root_.path());
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const auto lines = linesWith(r.out, "");
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

TEST_F(PathsTest, AScriptThatIsNotThereIsOneClearLine) {
    const std::string missing = (root_ / "no-such-script.txt").string();
    {
        Engine engine(EngineConfig{scenes_, {}, 1});
        std::ostringstream out;
        ScriptRunner runner(engine, 60.f, {}, out);
        EXPECT_EQ(runner.runFile(missing), 2);
        EXPECT_EQ(out.str(), missing + ": cannot be read: No such file or directory\n");
    }
    // The program checks the option before it starts.
    const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", (root_ / "data").string(), "--scenes",
                                    scenes_.string(), "--script", missing},
                                   root_.path());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1) << "it exits; it is not killed by a signal";
    EXPECT_EQ(r.out, "");
    const auto said = linesWith(r.err, missing);
    ASSERT_EQ(said.size(), 1u) << r.err;
    EXPECT_NE(said[0].find("--script"), std::string::npos) << said[0];
    EXPECT_FALSE(fs::exists(root_ / "data" / "settings.json"));
}

// A FIFO nobody writes to used to hold the program forever and /dev/zero was read until
// memory ran out. Every file the command line names is now read or written only when it is
// a regular file (or, to write, a device such as /dev/null), so these runs end at once with
// one line and the status of bad input.
TEST_F(PathsTest, FilesThatAreNoRegularFilesAreRefusedInOneLineWithoutWaiting) {
    const fs::path fifo = root_ / "a-fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path folder = root_ / "a-folder";
    fs::create_directories(folder);
    // A scenes folder whose splash is a FIFO.
    const fs::path fifoScenes = root_ / "fifo-scenes";
    fs::create_directories(fifoScenes);
    ASSERT_EQ(::mkfifo((fifoScenes / "splash.json").c_str(), 0644), 0);

    const std::string data = (root_ / "data").string();
    const std::string scenes = scenes_.string();
    struct Case {
        std::vector<std::string> args;
        std::string named;  // the path the line names
        const char* says;
    };
    // A replay brings its own stored settings, so it takes no --data-dir.
    const Case cases[] = {
        {{"--data-dir", data, "--headless", "--script", fifo.string()}, fifo.string(), "is not a regular file"},
        {{"--data-dir", data, "--headless", "--script", "/dev/zero"}, "/dev/zero", "is not a regular file"},
        {{"--headless", "--replay", fifo.string()}, fifo.string(), "is not a regular file"},
        {{"--headless", "--replay", "/dev/zero"}, "/dev/zero", "is not a regular file"},
        {{"--headless", "--replay", folder.string()}, folder.string(), "is a folder"},
        {{"--data-dir", data, "--headless", "--seconds", "1", "--record", fifo.string()}, fifo.string(),
         "is not a regular file"},
        {{"--data-dir", data, "--frame-report", fifo.string()}, fifo.string(), "is not a regular file"},
        {{"--data-dir", data, "--screenshot-after", "1", folder.string()}, folder.string(), "is a folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{TG_TALLGRASS_EXE, "--scenes", scenes};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[c.args.size() - 2] + " " + c.args.back());
        const RunResult r = runProgram(args, root_.path(), 60);
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        const auto said = linesWith(r.out + r.err, c.named);
        ASSERT_EQ(said.size(), 1u) << r.out << r.err;
        EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
    }
    // A scene in the scenes folder that is no file is no scene.
    const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", data, "--scenes", fifoScenes.string(),
                                    "--seconds", "1"},
                                   root_.path(), 60);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    const auto said = linesWith(r.out + r.err, "splash");
    ASSERT_EQ(said.size(), 1u) << r.out << r.err;
    EXPECT_NE(said[0].find("no scene \"splash\""), std::string::npos) << said[0];
}

} // namespace
} // namespace tg::test
