// Several games on one data folder at once: the first to open it saves there, the others
// play with their progress in memory. Nobody ever reads a half-written file, nothing is
// moved aside as damaged, and a game that did not save never undoes one that did.

#include "Support.h"
#include "ChildProcess.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace tg::test {
namespace {

int numberAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = -1;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) n = std::stoi(l.substr(prefix.size()));
    return n;
}

// No "error" line, and what a reader read cleanly.
std::string readOnce(const fs::path& dir, int& counter) {
    ChildProcess r(writer(dir, {"--read"}));
    if (!r.started()) return "cannot start the reader";
    const int status = r.finish();
    for (const auto& l : r.lines())
        if (l.rfind("error", 0) == 0) return "reader: " + l;
    if (status != 0) return "reader ended with status " + std::to_string(status);
    counter = numberAfter(r.lines(), "read ");
    return counter < 0 ? "reader read nothing" : std::string();
}

class SettingsGamesTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }
    ScratchDir scratch_{"tg-settings-games"};
    fs::path dir_ = scratch_ / "data";
};

// Two games play at once, both changing their settings every frame, while a third starts,
// reads and quits again and again; then the two quit and the next round begins.
TEST_F(SettingsGamesTest, TwoPlayingAndOneStartingNeverSeeADamagedFile) {
    constexpr int kRounds = 6;
    int last = 0;  // the highest Counter a reader saw so far
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ChildProcess first(writer(dir_, {"--until-told"}));
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.waitFor("opened ")) << "the first game did not start";
        ChildProcess second(writer(dir_, {"--until-told"}));
        ASSERT_TRUE(second.started());
        ASSERT_TRUE(second.waitFor("opened ")) << "the second game did not start";
        EXPECT_TRUE(second.said("secondary")) << "the second game would save over the first";
        EXPECT_FALSE(first.said("secondary"));

        for (int read = 0; read < 15; ++read) {
            int counter = -1;
            const std::string problem = readOnce(dir_, counter);
            ASSERT_EQ(problem, "");
            EXPECT_GE(counter, last) << "a reader saw the progress go back";
            last = std::max(last, counter);
        }
        ASSERT_TRUE(first.waitFor("saved ")) << "the first game never saved";
        second.tell();
        EXPECT_EQ(second.finish(), 0);
        first.tell();
        EXPECT_EQ(first.finish(), 0);
        for (const auto* game : {&first, &second})
            for (const auto& l : game->lines()) EXPECT_NE(l.rfind("error", 0), 0u) << l;
        EXPECT_FALSE(second.said("saved ")) << "the second game saved";

        // What is on disk is the first game's last frame.
        int counter = -1;
        ASSERT_EQ(readOnce(dir_, counter), "");
        EXPECT_EQ(counter, numberAfter(first.lines(), "quit "));
        last = counter;
        EXPECT_TRUE(damagedFiles(dir_).empty()) << "a file was taken for damaged";
    }
}

// The second game does not take over when the first quits: its values started from the file
// as the first had saved it then, and writing them would undo what the first saved since.
// The next game started after both owns the folder again.
TEST_F(SettingsGamesTest, TheSecondGameDoesNotTakeOverWhenTheFirstQuits) {
    ChildProcess first(writer(dir_, {"--until-told"}));
    ASSERT_TRUE(first.waitFor("opened "));
    ChildProcess second(writer(dir_, {"--until-told"}));
    ASSERT_TRUE(second.waitFor("opened "));
    ASSERT_TRUE(second.said("secondary"));
    ASSERT_TRUE(first.waitFor("saved "));
    first.tell();
    ASSERT_EQ(first.finish(), 0);
    const int firstQuit = numberAfter(first.lines(), "quit ");

    // The second plays on alone for a while, then quits.
    ChildProcess reader(writer(dir_, {"--read"}));
    ASSERT_EQ(reader.finish(), 0);
    EXPECT_FALSE(reader.said("secondary")) << "a game started now holds the folder";
    second.tell();
    ASSERT_EQ(second.finish(), 0);
    EXPECT_FALSE(second.said("saved "));

    int counter = -1;
    ASSERT_EQ(readOnce(dir_, counter), "");
    EXPECT_EQ(counter, firstQuit) << "the second game's values replaced the first's";
    ChildProcess next(writer(dir_, {"--frames", "5"}));
    ASSERT_EQ(next.finish(), 0);
    EXPECT_FALSE(next.said("secondary"));
    EXPECT_TRUE(next.said("saved "));
    ASSERT_EQ(readOnce(dir_, counter), "");
    EXPECT_EQ(counter, firstQuit + 5);
}

} // namespace
} // namespace tg::test
