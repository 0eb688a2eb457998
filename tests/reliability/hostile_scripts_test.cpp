// Scripts with lines of any length: what a line is said to be wrong with quotes at most the
// first 80 characters of what was written, however long the line; the program says it in
// one short line too.

#include "Support.h"

#include "app/core/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <sstream>

#ifndef TG_TALLGRASS_EXE
#error "TG_TALLGRASS_EXE must name the game program"
#endif

namespace tg::test {
namespace {

// Longest line the runner may write about one script line: its file, line number and the
// words of the message round the quoted 80 characters.
constexpr std::size_t kLongestSaid = 240;

class HostileScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        writeFile(root_ / "plain.json",
                  R"({ "objects": [ { "name": "Sign", "components": [ { "type": "Text", "text": "hello" } ] } ] })");
    }
    void TearDown() override { Log::setEcho(true); }

    ScratchDir root_{"tg-scripts"};
};

TEST_F(HostileScriptsTest, ALongWordIsQuotedByItsFirstEightyCharactersOnly) {
    // Starts with what can be read, so a cut in the wrong place shows; the rest is filler.
    const std::string word = "Z123456789" + std::string(200000, 'q');
    struct Case {
        std::string line;
        int status;
    };
    const Case cases[] = {
        {word, 2},                                   // unknown command
        {"frames " + word, 2},                       // not a number
        {"seconds " + word, 2},
        {"press /" + word, 2},                       // no such object
        {"press #" + word, 2},                       // no such tag
        {"print @" + word + " Text text", 2},        // no such component
        {"print /Sign " + word + " text", 2},
        {"print /Sign Text " + word, 2},             // no such field
        {"call /Sign Text " + word, 2},              // no such operation
        {"print-static " + word + " x", 2},
        {"pref-set-int Coins " + word, 2},
        {"print-scene " + word, 2},                  // neither == nor the end of the line
        {"load " + word, 2},                         // no such scene
        {"print-text /Sign == " + word, 1},          // a check that fails quotes what it expected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        Engine engine(EngineConfig{root_.path(), {}, 1});
        std::ostringstream out;
        ScriptRunner runner(engine, 60.f, {}, out);
        EXPECT_EQ(runner.runText("load plain\n" + c.line + "\n", "long.txt"), c.status) << out.str().substr(0, 300);
        std::istringstream said(out.str());
        std::string line, complaint;
        while (std::getline(said, line)) {
            EXPECT_LE(line.size(), kLongestSaid) << line.substr(0, 300);
            if (line.rfind("long.txt:2:", 0) == 0) complaint = line;
        }
        ASSERT_FALSE(complaint.empty()) << out.str().substr(0, 300);
        // The quote may begin with the path's first letter, so look for a little less.
        EXPECT_NE(complaint.find(word.substr(0, 70)), std::string::npos) << complaint;
        EXPECT_NE(complaint.find(" characters)"), std::string::npos) << complaint;
    }
}

TEST_F(HostileScriptsTest, ANameThatFitsIsQuotedWhole) {
    const std::string word = std::string(80, 'k');
    Engine engine(EngineConfig{root_.path(), {}, 1});
    std::ostringstream out;
    ScriptRunner runner(engine, 60.f, {}, out);
    EXPECT_EQ(runner.runText(word + "\n", "fits.txt"), 2);
    EXPECT_EQ(out.str(), "fits.txt:1: unknown command " + word + "\n");
}

TEST_F(HostileScriptsTest, TheProgramSaysAHugeLineIsWrongInOneShortLine) {
    const std::string huge(20u << 20, 'w');
    struct Case {
        std::string line;
        std::string says;  // on standard output
    };
    const Case cases[] = {
        {huge, "huge.txt:2: unknown command " + std::string(80, 'w') + "... (20971520 characters)"},
        // The engine's own line about the name goes to standard error, short as well.
        {"load " + huge, "huge.txt:2: cannot load scene " + std::string(80, 'w') + "... (20971520 characters): a scene name"},
    };
    const fs::path script = root_ / "huge.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.substr(0, 40));
        writeFile(script, "frames 1\n" + c.line + "\nframes 1\n");
        const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", (root_ / "data").string(),
                                        "--scenes", root_.path().string(), "--script", script.string()},
                                       root_.path(), 60);
        EXPECT_EQ(r.status, 2) << r.out.substr(0, 300) << r.err.substr(0, 300);
        EXPECT_LE(r.out.size() + r.err.size(), 4096u) << r.out.substr(0, 300) << r.err.substr(0, 300);
        EXPECT_EQ(linesWith(r.out, c.says).size(), 1u) << r.out.substr(0, 300);
    }
}

} // namespace
} // namespace tg::test
