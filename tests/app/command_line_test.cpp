// The command line: good options parse, bad ones end with status 2 and one clear line.

#include "app/core/CommandLine.h"
#include "app/core/PictureParts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tg {
namespace {

// Feeds argument lists to the real command line parser and checks which of three answers comes
// back: nothing when the run should go on, 0 after help or version, and 2 for a refusal. The
// helper puts a program name in front and lays the words out as argc and argv; the parser then
// fills the caller's Options, whose fields the tests read. Cases start from a fresh Options, so no
// value carries over from one parse to the next. Refusals are also checked by what is printed to
// the error stream.
std::optional<int> parse(std::vector<std::string> args, Options& o) {
    // This must come before the pointers are taken: inserting shifts the strings and may move them
    // all, which would leave earlier pointers stale.
    args.insert(args.begin(), "tallgrass");
    std::vector<char*> argv;
    // By reference, so the pointers lead into args itself, which lives until the parser has
    // returned; a copy would die at the end of each pass.
    for (auto& a : args) argv.push_back(a.data());
    // The count includes the program name: one word such as --help arrives as argc 2.
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(CommandLineTest, GoodOptionsParse) {
    Options o;
    EXPECT_EQ(parse({"--headless", "--mission", "7", "--weapon", "3", "--bot", "--fps", "30", "--seed", "9"}, o), std::nullopt);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.mission, 7);
    EXPECT_EQ(o.weapon, 3);
    EXPECT_TRUE(o.bot);
    EXPECT_EQ(o.fps, 30.f);
    EXPECT_EQ(o.seed, 9u);
}

TEST(CommandLineTest, RecordAndReplayParse) {
    Options o;
    EXPECT_EQ(parse({"--headless", "--mission", "3", "--bot", "--record", "run.rec"}, o), std::nullopt);
    EXPECT_EQ(o.record, "run.rec");
    Options p;
    // A replay still accepts options about the window and pictures, while the mission, seed and
    // frame rate are refused beside it below. --screenshot-after takes two values, here 2 and
    // a.png.
    EXPECT_EQ(parse({"--replay", "run.rec", "--width", "640", "--screenshot-after", "2", "a.png"}, p), std::nullopt);
    EXPECT_EQ(p.replay, "run.rec");
}

TEST(CommandLineTest, BadOptionsEndWithStatusTwo) {
    // Weapon 5 comes with a valid mission, so that the weapon is what gets refused. Rows with a
    // lone --quality or --leave-out check an option whose value is missing.
    const std::vector<std::vector<std::string>> cases = {
        {"--mission", "0"}, {"--mission", "21"}, {"--mission", "seven"}, {"--weapon", "5", "--mission", "1"},
        {"--fps", "0"}, {"--script", "/no/such/script.txt"}, {"--scenes", "/no/such/folder"},
        {"--bot"}, {"--mission", "1", "--bot", "--idle"}, {"--no-such-option"}, {"--screenshot-after", "-1", "x.png"},
        // A record is of one run from its start; a replay is the record's run and nothing else.
        {"--record", "r.rec", "--soak", "5", "--bot"}, {"--record", "r.rec", "--validate"},
        {"--record", "r.rec", "--script", TG_TEST_SCENES_DIR "/smoke.json"}, {"--record", "a.rec", "--replay", "b.rec"},
        {"--replay", "r.rec", "--mission", "3"}, {"--replay", "r.rec", "--seed", "3"}, {"--replay", "r.rec", "--fps", "30"},
        {"--replay", "r.rec", "--data-dir", "/tmp"},
        {"--quality", "ultra"}, {"--quality"}, {"--render-scale", "0.4"}, {"--render-scale", "1.5"},
        {"--render-scale", "half"}, {"--render-scale", "0.7x"}, {"--render-scale", "nan"},
        {"--leave-out", "clouds"}, {"--leave-out", "Ground"}, {"--leave-out", "sky,cloud"}, {"--leave-out"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string joined;
        for (const auto& a : c) joined += a + " ";
        // GoogleTest allows one capture per stream at a time, so both must be ended below before
        // the next case starts. The text is dropped, as only the status matters here.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(parse(c, o), 2) << joined;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
}

TEST(CommandLineTest, PictureOptionsParse) {
    Options o;
    EXPECT_EQ(parse({"--quality", "HIGH", "--render-scale", "0.75", "--gles"}, o), std::nullopt);
    EXPECT_EQ(o.quality, "HIGH");
    // The scale is kept as the text given, which lets the same field hold "auto".
    EXPECT_EQ(o.renderScale, "0.75");
    EXPECT_TRUE(o.gles);
    Options a;
    EXPECT_EQ(parse({"--render-scale", "auto", "--quality", "low"}, a), std::nullopt);
    EXPECT_EQ(a.renderScale, "auto");
    EXPECT_FALSE(a.gles);
    EXPECT_TRUE(a.leaveOut.empty());
    // Parts left out, to measure them: given together or one option at a time.
    Options m;
    EXPECT_EQ(parse({"--leave-out", "ground,sky", "--leave-out", "interface"}, m), std::nullopt);
    std::string error;
    const auto parts = PictureParts::parse(m.leaveOut, error);
    // An assertion that stops the test, because parts is dereferenced below.
    ASSERT_TRUE(parts) << error;
    for (PicturePart p : {PicturePart::Ground, PicturePart::Sky, PicturePart::Interface}) EXPECT_TRUE(parts->leftOut(p));
    for (PicturePart p : {PicturePart::Shadows, PicturePart::Hand, PicturePart::Grass}) EXPECT_FALSE(parts->leftOut(p));
    // Every part the help names can be left out by that name.
    for (const std::string& name : PictureParts::names()) EXPECT_TRUE(PictureParts::parse({name}, error)) << name;
}

// An option the run would not use is refused by name in one line, not dropped; the same
// options go where they are used.
TEST(CommandLineTest, OptionsARunWouldNotUseAreRefusedByName) {
    // A missing script is refused by itself, so a real file is needed for these rows to reach the
    // clash between options.
    const std::string script = TG_TEST_SCENES_DIR "/smoke.json";  // any file that is there
    struct Case {
        std::vector<std::string> args;
        // The option that the error line must begin with.
        const char* named;
    };
    const Case refused[] = {
        {{"--headless", "--script", script, "--mission", "3"}, "--mission"},
        {{"--script", script, "--mission", "3", "--bot"}, "--mission"},
        {{"--script", script, "--soak", "5", "--bot"}, "--soak"},
        {{"--headless", "--script", script, "--seconds", "5"}, "--seconds"},
        {{"--soak", "5", "--bot", "--seconds", "3"}, "--seconds"},
        {{"--validate", "--mission", "3"}, "--mission"},
        {{"--validate", "--script", script}, "--script"},
        {{"--headless", "--screenshot-after", "1", "a.png"}, "--screenshot-after"},
        {{"--headless", "--mission", "2", "--frame-report", "f.txt"}, "--frame-report"},
        {{"--soak", "5", "--idle", "--frame-report", "f.txt"}, "--frame-report"},
        {{"--validate", "--screenshot-after", "1", "a.png"}, "--screenshot-after"},
        {{"--headless", "--mission", "2", "--leave-out", "sky"}, "--leave-out"},
    };
    for (const auto& c : refused) {
        Options o;
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse(c.args, o), 2) << joined;
        const std::string said = testing::internal::GetCapturedStderr();
        // Exactly one newline means one finished line: a second complaint would make it 2.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << joined << ": " << said;
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test; a name further along gives npos, not 0.
        EXPECT_EQ(said.rfind(c.named, 0), 0u) << joined << ": " << said;
    }
    // Counterparts to the refusals: --mission is refused with --script but taken with --soak.
    const std::vector<std::vector<std::string>> used = {
        {"--script", script, "--frame-report", "f.txt", "--screenshot-after", "2", "a.png"},
        {"--headless", "--script", script, "--fps", "30"},
        {"--headless", "--mission", "2", "--bot", "--seconds", "20"},
        {"--mission", "2", "--frame-report", "f.txt"},
        {"--soak", "5", "--mission", "4", "--random"},
        {"--headless", "--validate"},
    };
    for (const auto& args : used) {
        Options o;
        // The message reads two words, so each row needs at least two.
        EXPECT_EQ(parse(args, o), std::nullopt) << args[0] << " " << args[1];
    }
}

TEST(CommandLineTest, HelpAndVersionEndWell) {
    for (const char* flag : {"--help", "--version"}) {
        Options o;
        testing::internal::CaptureStdout();
        // An empty result would not equal 0, so this also proves that the run does not go on.
        EXPECT_EQ(parse({flag}, o), 0) << flag;
        EXPECT_FALSE(testing::internal::GetCapturedStdout().empty()) << flag;
    }
}

} // namespace
} // namespace tg
