/*
 * Drives a Settings store through its setters, endOfFrame(), flush() and destruction, then judges
 * it by the bytes on disk, by a second store opened on the same folder and by the lines in Log.
 * Each test works in a temporary folder of its own, but Log is shared by the whole process and is
 * cleared before each test so that lines can be counted. A hand-moved clock and a replaceable
 * write function make retry pauses and full disks repeatable without waiting. Those hooks are set
 * before open(), and they must outlive the store that calls them.
 */
#include "platform/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tg {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with expected text also
// fails when the file is missing.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the bytes are there for the next open(). No folder is created:
// the parent must exist already.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Counts lines, not occurrences: a line holding the text twice counts once. Lines from before the
// last Log::clear() are gone.
int logCount(std::string_view text) {
    int n = 0;
    for (const auto& line : Log::lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// A clock the test moves by hand, so retry pacing needs no real waiting.
struct FakeClock {
    Settings::Clock::time_point t{std::chrono::hours(1)};
    void advance(std::chrono::milliseconds d) { t += d; }
    // The function returned holds a pointer to this clock, so later calls to advance() are seen by
    // the store. The clock must therefore live longer than the store; declaring it first ensures
    // that.
    std::function<Settings::Clock::time_point()> fn() {
        return [this] { return t; };
    }
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the final name over the X characters in this string, so root_ can be
        // set only after the call.
        std::string pattern = (fs::temp_directory_path() / "tg-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Only named here, not created: some tests need open() to make it, others fill it
        // beforehand or put a file in its place.
        dir_ = root_ / "data";
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        // Permissions changed by a test must not stop the clean-up.
        std::error_code ec;
        // The error_code forms are used throughout so that clean-up does not throw when a test has
        // left something unreadable or missing.
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        // The walk above never yields root_ itself and ends at its first error, so these three are
        // also named directly. They go from the outside in, because a path can be reached only
        // once its parent folder may be entered.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir_ / "settings.json", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
        Log::setEcho(true);
    }

    fs::path file() const { return dir_ / "settings.json"; }

    // Matches by prefix, since the rest of the name varies. A folder that does not exist gives an
    // empty list, and the order of the results is whatever the file system returns.
    std::vector<fs::path> damagedFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_, ec))
            if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }

    // Root ignores folder permissions; those tests can only show something as a normal user.
    bool permissionsBind() const {
        const fs::path probe = root_ / "probe";
        fs::create_directory(probe);
        // Without write permission on the folder, creating a file in it fails for a normal user.
        // If the open below succeeds all the same, permissions do not bind and the result is
        // false.
        fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_exec);
        const int fd = ::open((probe / "x").c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd >= 0) ::close(fd);
        // Write permission has to come back first, or a file created by the probe could not be
        // removed from the folder.
        fs::permissions(probe, fs::perms::owner_all);
        fs::remove_all(probe);
        return fd < 0;
    }

    fs::path root_;
    fs::path dir_;
};

// --- Reads of absent keys --------------------------------------------------------------

TEST_F(SettingsTest, FreshStoreReadsTheDefaultsInMemoryAndOnAFreshInstall) {
    // One store is never opened and the other is opened in a folder whose parents do not exist
    // either. Both must give the same answers, so code that reads settings need not know which
    // kind it has.
    Settings memory;
    Settings installed;
    ASSERT_TRUE(installed.open(dir_ / "nested" / "deeper"));
    EXPECT_TRUE(fs::is_directory(dir_ / "nested" / "deeper"));
    for (Settings* s : {&memory, &installed}) {
        EXPECT_EQ(s->getInt("Coins", 0), 0);
        EXPECT_EQ(s->getInt("DeerLevelCompleted", 1), 1);
        EXPECT_EQ(s->getInt("Sniper", 1), 1);
        EXPECT_EQ(s->getInt("StartDeerlevel", 1), 1);
        // Without a second argument the fallback is 0 for numbers and the empty string for text.
        // The caller's default is returned but not stored, as the empty key list below confirms.
        EXPECT_EQ(s->getInt("StartDeerlevel"), 0);
        EXPECT_EQ(s->getInt("Volume"), 0);
        EXPECT_EQ(s->getInt("FirstTime"), 0);
        EXPECT_EQ(s->getString("3", "locked"), "locked");
        EXPECT_EQ(s->getString("3"), "");
        EXPECT_FALSE(s->has("Coins"));
        EXPECT_EQ(s->printable("Coins"), std::nullopt);
        EXPECT_TRUE(s->keys().empty());
        EXPECT_FALSE(s->dirty());
    }
    // Opening alone writes nothing: a fresh install has no file until something is set.
    installed.endOfFrame();
    EXPECT_FALSE(fs::exists(dir_ / "nested" / "deeper" / "settings.json"));
}

TEST_F(SettingsTest, KeysAreCaseSensitiveAndHoldOneTypeAtATime) {
    Settings s;
    s.setInt("Coins", 500);
    EXPECT_EQ(s.getInt("coins", 7), 7);
    EXPECT_EQ(s.getInt("Coins", 7), 500);

    // The other type reads as absent.
    EXPECT_EQ(s.getString("Coins", "none"), "none");
    // A key has one slot, so storing text drops the number: getInt() now falls back to 7 rather
    // than giving 500.
    s.setString("Coins", "many");
    EXPECT_EQ(s.getInt("Coins", 7), 7);
    EXPECT_EQ(s.getString("Coins"), "many");
    s.setInt("Coins", -3);
    EXPECT_EQ(s.getString("Coins", "none"), "none");
    EXPECT_EQ(s.getInt("Coins"), -3);
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"Coins"}));
}

TEST_F(SettingsTest, PrintableShowsIntegersInDecimalAndStringsQuoted) {
    Settings s;
    s.setInt("Coins", -250);
    s.setInt("Max", INT_MAX);
    s.setString("1", "Unlocked");
    // Holds a quote, a backslash and a real line break. The printed form must escape all three, so
    // that a value stays on one line.
    s.setString("q", "say \"hi\"\\ \nnext");
    s.setString("e", "");
    EXPECT_EQ(s.printable("Coins"), "-250");
    EXPECT_EQ(s.printable("Max"), "2147483647");
    EXPECT_EQ(s.printable("1"), "\"Unlocked\"");
    EXPECT_EQ(s.printable("q"), "\"say \\\"hi\\\"\\\\ \\nnext\"");
    EXPECT_EQ(s.printable("e"), "\"\"");
    // Sorted by byte value: digits come before capitals, and capitals before small letters.
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"1", "Coins", "Max", "e", "q"}));
}

// --- Persistence -----------------------------------------------------------------------

TEST_F(SettingsTest, ValuesSurviveARestart) {
    {
        Settings s;
        ASSERT_TRUE(s.open(dir_));
        s.setInt("Coins", 500);
        s.setInt("Low", INT_MIN);
        s.setInt("High", INT_MAX);
        s.setString("1", "Unlocked");
        s.setString("Empty", "");
        s.setString("Text", "quote \" backslash \\ tab \t umlaut \xc3\xbc");
        // The key is written twice with different types, and the later one must win on disk too.
        // That is why eight setter calls leave seven keys.
        s.setString("Was", "a string");
        s.setInt("Was", 9);
        // No flush: quitting by destruction must save too.
    }
    Settings s;
    ASSERT_TRUE(s.open(dir_));
    EXPECT_EQ(s.getInt("Coins"), 500);
    EXPECT_EQ(s.getInt("Low"), INT_MIN);
    EXPECT_EQ(s.getInt("High"), INT_MAX);
    EXPECT_EQ(s.getString("1", "locked"), "Unlocked");
    // A stored empty string is a value, not an absent key, so the default "x" must not appear.
    EXPECT_TRUE(s.has("Empty"));
    EXPECT_EQ(s.getString("Empty", "x"), "");
    EXPECT_EQ(s.getString("Text"), "quote \" backslash \\ tab \t umlaut \xc3\xbc");
    EXPECT_EQ(s.getInt("Was"), 9);
    EXPECT_EQ(s.getString("Was", "gone"), "gone");
    EXPECT_EQ(s.keys().size(), 7u);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename(), "settings.json") << "a save leaves nothing else behind";
}

TEST_F(SettingsTest, FileKeepsTheDocumentedShape) {
    {
        // The inner scope ends before the file is read, because it is the destructor that saves.
        Settings s;
        ASSERT_TRUE(s.open(dir_));
        s.setInt("Coins", 500);
        s.setString("1", "Unlocked");
    }
    // Both sides are compared as parsed JSON, so key order and white space do not matter, but a
    // number written as text or an extra member would fail.
    const auto doc = nlohmann::json::parse(readFile(file()));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"version":1,"values":{"Coins":{"int":500},"1":{"string":"Unlocked"}}})"));
}

TEST_F(SettingsTest, OpeningAnotherFolderFirstSavesToTheOldOne) {
    Settings s;
    ASSERT_TRUE(s.open(dir_ / "a"));
    s.setInt("Coins", 42);
    // No frame ended since the value was set, so open() itself has to save it to the old folder
    // and then forget it: in the new folder the key reads as absent and gives -1.
    ASSERT_TRUE(s.open(dir_ / "b"));
    EXPECT_EQ(s.getInt("Coins", -1), -1);
    Settings a;
    ASSERT_TRUE(a.open(dir_ / "a"));
    EXPECT_EQ(a.getInt("Coins"), 42);
}

TEST_F(SettingsTest, WritesAreBatchedToOnePerFrame) {
    Settings s;
    ASSERT_TRUE(s.open(dir_));
    s.setInt("Coins", 500);
    s.setInt("Coins", 750);
    s.setString("2", "Unlocked");
    s.setInt("DeerLevelCompleted", 4);
    EXPECT_TRUE(s.dirty());
    EXPECT_FALSE(fs::exists(file())) << "setters must not write";
    EXPECT_EQ(s.getInt("Coins"), 750) << "reads see writes before any save";

    // Four setter calls on three keys end in one write, which holds the last value of each: 750
    // and not 500 for Coins.
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_FALSE(s.dirty());
    {
        Settings other;
        ASSERT_TRUE(other.open(dir_));
        EXPECT_EQ(other.getInt("Coins"), 750);
        EXPECT_EQ(other.getString("2"), "Unlocked");
        EXPECT_EQ(other.getInt("DeerLevelCompleted"), 4);
    }

    // Clean frames, and writes of the value already held, cost no disk write.
    s.endOfFrame();
    // Setting a value equal to the one held must not mark the store as changed, or the two calls
    // below would write again.
    s.setInt("Coins", 750);
    s.setString("2", "Unlocked");
    s.endOfFrame();
    s.flush();
    EXPECT_EQ(s.saveCount(), 1u);

    // flush() writes at once without waiting for the frame to end, and leaves nothing for the
    // endOfFrame() after it.
    s.setInt("Coins", 1000);
    s.flush();
    EXPECT_EQ(s.saveCount(), 2u);
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 2u);
}

TEST_F(SettingsTest, StoreInMemoryNeverTouchesDisk) {
    const fs::path before = fs::current_path();
    fs::create_directories(dir_);
    // A store that wrongly wrote to a relative path would write into the current folder. Making
    // that the empty test folder lets the check at the end catch it.
    fs::current_path(dir_);
    {
        Settings s;
        s.setInt("Coins", 5);
        s.setString("1", "Unlocked");
        s.endOfFrame();
        s.flush();
        EXPECT_EQ(s.saveCount(), 0u);
        EXPECT_FALSE(s.isOpen());
    }
    // Put back after the inner scope has closed, so a write from the store's destructor would also
    // have landed in the watched folder.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SettingsTest, NoKnownFolderKeepsSettingsInMemoryWithOneLine) {
    Settings s;
    // An empty path means that no folder is known. open() reports that as a failure, yet the store
    // stays usable in memory.
    EXPECT_FALSE(s.open(fs::path()));
    EXPECT_EQ(logCount("kept in memory only"), 1);
    EXPECT_EQ(s.takeNotices(), std::vector<std::string>{"Progress cannot be saved: no data folder is known (HOME is not set)"});
    s.setInt("Coins", 5);
    s.endOfFrame();
    EXPECT_EQ(s.getInt("Coins"), 5);
    EXPECT_EQ(s.saveCount(), 0u);
}

// --- Damaged files ---------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    std::string text;
};

TEST_F(SettingsTest, DamagedFileIsMovedAsideAndDefaultsApply) {
    // Each text makes the file unusable as a whole: it does not parse, its version is absent or
    // not the number 1, or its top level or its values have the wrong shape. The last one opens
    // 200000 arrays, which would exhaust the stack of a parser that calls itself once per level.
    const std::vector<DamagedCase> cases = {
        {"empty file", ""},
        {"not json", "Coins=500"},
        {"cut short", R"({"version":1,"values":{"Coins":{"int":5)"},
        {"invalid utf-8", "{\"version\":1,\"values\":{\"\xff\":{\"int\":1}}}"},
        {"array at top", "[1,2,3]"},
        {"no version", R"({"values":{"Coins":{"int":500}}})"},
        {"version as text", R"({"version":"1","values":{"Coins":{"int":500}}})"},
        {"newer version", R"({"version":2,"values":{"Coins":{"int":500}}})"},
        {"values not an object", R"({"version":1,"values":[["Coins",500]]})"},
        {"deep nesting", std::string(200000, '[')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, or damaged files kept by earlier cases would be
        // counted too.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(file(), c.text);
        Log::clear();

        Settings s;
        EXPECT_FALSE(s.open(dir_));
        EXPECT_EQ(s.getInt("Coins"), 0);
        EXPECT_TRUE(s.keys().empty());
        EXPECT_FALSE(fs::exists(file()));
        const auto damaged = damagedFiles();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(readFile(damaged[0]), c.text) << "the damaged bytes are kept as they were";
        EXPECT_EQ(logCount("moved it to " + damaged[0].string()), 1);
        // The line naming the new place is the only one: the same damage is not reported twice.
        EXPECT_EQ(Log::lines().size(), 1u);

        // The game goes on and saves a fresh file next to the kept one.
        s.setInt("Coins", 250);
        s.endOfFrame();
        EXPECT_EQ(s.saveCount(), 1u);
        EXPECT_EQ(damagedFiles().size(), 1u);
        EXPECT_EQ(readFile(damaged[0]), c.text);
        Settings again;
        EXPECT_TRUE(again.open(dir_));
        EXPECT_EQ(again.getInt("Coins"), 250);
    }
}

// Each open() moves the file away, so the next round can write a new one under the usual name. If
// two rounds chose the same second name, one of the three contents would be lost.
TEST_F(SettingsTest, EveryDamagedFileGetsItsOwnName) {
    fs::create_directories(dir_);
    for (int i = 0; i < 3; ++i) {
        writeFile(file(), "broken " + std::to_string(i));
        Settings s;
        EXPECT_FALSE(s.open(dir_));
    }
    auto damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& p : damaged) contents.push_back(readFile(p));
    // Folder listings come in no fixed order, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(SettingsTest, WrongTypedEntriesAreSkippedAndTheGoodOnesKept) {
    fs::create_directories(dir_);
    // Thirteen entries, of which three are good: Coins, "1" and Negative, which is exactly the
    // lowest int. The other ten must be refused rather than converted: 3000000000 is above the
    // largest int, 2147483647, and Huge is 2^64 - 1, which would turn into -1 if cut to 32 bits.
    const std::string text = R"({"version":1,"values":{
        "Coins":{"int":500},
        "1":{"string":"Unlocked"},
        "Negative":{"int":-2147483648},
        "AsText":{"int":"5"},
        "Fraction":{"int":1.5},
        "TooBig":{"int":3000000000},
        "TooSmall":{"int":-3000000000},
        "Huge":{"int":18446744073709551615},
        "Bare":7,
        "Both":{"int":1,"string":"x"},
        "Flag":{"bool":true},
        "NumberString":{"string":5},
        "Empty":{}
    }})";
    writeFile(file(), text);

    Settings s;
    EXPECT_FALSE(s.open(dir_));
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"1", "Coins", "Negative"}));
    EXPECT_EQ(s.getInt("Coins"), 500);
    EXPECT_EQ(s.getString("1"), "Unlocked");
    EXPECT_EQ(s.getInt("Negative"), INT_MIN);
    // A skipped entry behaves like an absent key and gives the caller's default.
    EXPECT_EQ(s.getInt("TooBig", 11), 11);

    // How many lines name single entries is left open; the summary line must give the full count
    // of 10.
    EXPECT_GE(logCount("skipped entry"), 1);
    EXPECT_EQ(logCount("had 10 unreadable entries"), 1);
    const auto damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    // The original is kept whole, so the ten entries that were not taken over can still be found
    // in it.
    EXPECT_EQ(readFile(damaged[0]), text);

    // The readable entries are saved again under the real name before open() returns, so a
    // game killed before its first frame ends still has them at the next start.
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(s.saveCount(), 1u);
    Settings again;
    EXPECT_TRUE(again.open(dir_));
    EXPECT_EQ(again.keys(), (std::vector<std::string>{"1", "Coins", "Negative"}));
}

TEST_F(SettingsTest, OverlongTextIsSkippedOnLoadAndRefusedOnWrite) {
    fs::create_directories(dir_);
    const std::string longText(Settings::kMaxTextBytes + 1, 'x');
    // The JSON library turns a nested list into an object when each element is a pair starting
    // with a string. This gives three entries: a good one, one whose key is a byte too long and
    // one whose text is. Hence two skipped entries below.
    nlohmann::json doc = {{"version", 1},
                          {"values",
                           {{"Coins", {{"int", 3}}}, {longText, {{"int", 1}}}, {"Long", {{"string", longText}}}}}};
    writeFile(file(), doc.dump());

    Settings s;
    EXPECT_FALSE(s.open(dir_));
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"Coins"}));
    EXPECT_EQ(logCount("skipped entry"), 2);
    EXPECT_EQ(damagedFiles().size(), 1u);

    Log::clear();
    s.setString("Long", longText);
    s.setInt(longText, 1);
    // The first byte opens a two-byte UTF-8 sequence, but the second cannot continue one, so this
    // is not valid text. It is refused when set, like the two overlong ones.
    s.setString("Bytes", "\xc3\x28");
    EXPECT_EQ(logCount("refused"), 3);
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"Coins"}));

    // The limit itself is allowed.
    const std::string atLimit(Settings::kMaxTextBytes, 'y');
    // Key and text are both exactly at the limit, and must pass the check when set as well as the
    // one on load.
    s.setString(atLimit, atLimit);
    s.flush();
    Settings again;
    EXPECT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getString(atLimit), atLimit);
}

TEST_F(SettingsTest, OversizedFileIsMovedAsideUnread) {
    fs::create_directories(dir_);
    writeFile(file(), R"({"version":1,"values":{"Coins":{"int":500}}})");
    // Growing the file adds zero bytes after the valid JSON and makes it one byte too large. The
    // size alone must decide: Coins reads as 0 although the 500 is still at the front.
    fs::resize_file(file(), Settings::kMaxFileBytes + 1);
    Settings s;
    EXPECT_FALSE(s.open(dir_));
    EXPECT_EQ(logCount("larger than 16 MiB"), 1);
    EXPECT_EQ(s.getInt("Coins"), 0);
    const auto damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(fs::file_size(damaged[0]), Settings::kMaxFileBytes + 1);
}

// What the store reads it can write back: the limit is one for both, and saves are compact.
// This file is just under the limit as written and well over it pretty-printed.
TEST_F(SettingsTest, AFileJustUnderTheLimitLoadsAndIsSavedAgainWithinIt) {
    fs::create_directories(dir_);
    nlohmann::json values = nlohmann::json::object();
    const std::string text(65000, 't');
    // 256 texts of 65000 bytes are 16,640,000 bytes, a little below 16 MiB (16,777,216). The 5000
    // small entries fill most of the gap when written compactly, and overflow it once each gets
    // line breaks and indentation.
    for (int i = 0; i < 256; ++i) values["Text" + std::to_string(i)] = {{"string", text}};
    for (int i = 0; i < 5000; ++i) values["N" + std::to_string(i)] = {{"int", i}};
    const std::string compact = nlohmann::json({{"version", 1}, {"values", values}}).dump();
    // Checks the set-up itself: if the limit or the format changes, the test stops here instead of
    // passing without testing the border.
    ASSERT_LT(compact.size(), Settings::kMaxFileBytes);
    ASSERT_GT(nlohmann::json({{"version", 1}, {"values", values}}).dump(2).size(), Settings::kMaxFileBytes)
        << "the case needs a file that pretty-printed would be too big";
    writeFile(file(), compact);

    Settings s;
    ASSERT_TRUE(s.open(dir_));
    s.setInt("Coins", 500);
    s.flush();
    EXPECT_EQ(s.saveCount(), 1u) << (Log::lines().empty() ? "" : Log::lines().back());
    EXPECT_FALSE(s.dirty());
    EXPECT_LE(fs::file_size(file()), Settings::kMaxFileBytes);
    Settings again;
    ASSERT_TRUE(again.open(dir_));
    // All texts and numbers come back, plus the Coins entry added after loading.
    EXPECT_EQ(again.keys().size(), 256u + 5000u + 1u);
    EXPECT_EQ(again.getString("Text255"), text);

    // Past the limit, the save is refused with a line and the last good file stays.
    Log::clear();
    const std::string before = readFile(file());
    // Another 65000 bytes are more than the room left. The setter accepts them, since this text is
    // within its own limit; it is the save that fails, and the store stays dirty.
    s.setString("More", text);
    s.flush();
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(logCount("a settings file may hold"), 1);
    EXPECT_EQ(readFile(file()), before);
}

// A game killed between keeping a damaged file under its second name and saving what could
// be read left the file under both names: the next start saves the entries without making
// a third name for it.
TEST_F(SettingsTest, ADamagedFileKeptAsideAlreadyIsNotKeptTwice) {
    fs::create_directories(dir_);
    const std::string text = R"({"version":1,"values":{"Coins":{"int":500},"Bad":{"int":"x"}}})";
    writeFile(file(), text);
    // A hard link gives the same file a second name, so both names lead to the same bytes.
    ASSERT_EQ(::link(file().c_str(), (dir_ / "settings.json.damaged-20240101-000000").c_str()), 0);
    Settings s;
    EXPECT_FALSE(s.open(dir_));
    EXPECT_EQ(logCount("was kept as"), 1);
    EXPECT_EQ(damagedFiles().size(), 1u);
    // The save must put a new file under the real name. Writing into the existing one would change
    // the kept copy too, since both names share it.
    EXPECT_EQ(readFile(damagedFiles()[0]), text);
    Settings again;
    EXPECT_TRUE(again.open(dir_));
    EXPECT_EQ(again.keys(), std::vector<std::string>{"Coins"});
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileIsMovedAside) {
    // Creating a folder below the settings path makes settings.json itself a folder, and one that
    // is not empty.
    fs::create_directories(file() / "inside");
    Settings s;
    EXPECT_FALSE(s.open(dir_));
    EXPECT_EQ(damagedFiles().size(), 1u);
    s.setInt("Coins", 1);
    s.flush();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_TRUE(fs::is_regular_file(file()));
}

// --- Failed saves ----------------------------------------------------------------------

// A disk that fails the writes (full, say) while the test wants it to.
struct FailingDisk {
    bool failing = false;
    // Counts every call, failed or not, so a test can tell how often the store tried and not just
    // how often it succeeded.
    int tries = 0;
    Settings::WriteFn fn() {
        return [this](const fs::path& dir, const fs::path& file, const std::string& data) {
            ++tries;
            // The first text holds the full path, for the log. The second is the bare reason,
            // which ends up in the notice shown to the player.
            if (failing) return Settings::WriteOutcome{"cannot write " + file.string() + ": No space left on device",
                                                       "No space left on device"};
            // When not failing, the real write runs, so the files on disk are those the store
            // would normally produce.
            return Settings::writeAtomically(dir, file, data);
        };
    }
};

TEST_F(SettingsTest, FailedSaveKeepsValuesRetriesAtMostOncePerSecondAndTellsThePlayerOnce) {
    FakeClock clock;
    FailingDisk disk;
    Settings s;
    s.setClockForTesting(clock.fn());
    s.setWriteForTesting(disk.fn());
    ASSERT_TRUE(s.open(dir_));
    // A first good save gives the file that must survive the failures, and shows that success
    // produces no notice.
    s.setInt("Coins", 100);
    s.endOfFrame();
    ASSERT_EQ(s.saveCount(), 1u);
    const std::string saved = readFile(file());
    EXPECT_TRUE(s.takeNotices().empty());

    disk.failing = true;
    // Reset so that the successful save above is not counted among the tries.
    disk.tries = 0;
    s.setInt("Coins", 600);
    // 300 frames of 20 ms are six seconds. Tries fall at 0, 1, 2, 3, 4 and 5 seconds, which makes
    // six, and the flush() after the loop is the seventh.
    for (int frame = 0; frame < 300; ++frame) {
        s.endOfFrame();
        clock.advance(std::chrono::milliseconds(20));
    }
    s.flush();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.getInt("Coins"), 600);
    EXPECT_EQ(readFile(file()), saved) << "a failed save leaves the last good file";
    EXPECT_EQ(logCount("cannot save"), 1) << "one line, not one per frame";
    EXPECT_EQ(disk.tries, 7) << "six seconds of frames: a try a second, and one at quit";
    EXPECT_EQ(s.takeNotices(), std::vector<std::string>{"Progress cannot be saved: No space left on device"});

    // Fixed, but within a second of the last attempt: no attempt yet.
    disk.failing = false;
    // The clock has not moved since the flush() failed, so the retry pause is still running and
    // this call must not touch the disk.
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 1u);
    clock.advance(Settings::kRetryInterval);
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 2u);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(logCount("saving works again"), 1);
    // The recovery goes to the log only; the player gets no second notice.
    EXPECT_TRUE(s.takeNotices().empty()) << "the player was told once";

    Settings again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getInt("Coins"), 600);
}

TEST_F(SettingsTest, FolderThatCannotBeCreatedIsReportedOnceAndRetried) {
    fs::create_directories(root_);
    // A plain file takes the folder's name, so creating the folder fails, for root as well.
    writeFile(dir_, "a file where the folder should be");
    FakeClock clock;
    Settings s;
    s.setClockForTesting(clock.fn());
    EXPECT_FALSE(s.open(dir_));
    s.setInt("Coins", 3);
    for (int i = 0; i < 5; ++i) {
        // Two seconds is longer than the retry pause, so each of the five frames may try again.
        // Together with the report from open() there must still be one line in all.
        clock.advance(std::chrono::seconds(2));
        s.endOfFrame();
    }
    EXPECT_EQ(s.getInt("Coins"), 3);
    EXPECT_EQ(logCount("settings:"), 1);
    EXPECT_EQ(readFile(dir_), "a file where the folder should be");

    // Nothing reopens the store: the retry itself has to create the folder and then save into it.
    fs::remove(dir_);
    clock.advance(std::chrono::seconds(2));
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_EQ(logCount("saving works again"), 1);
}

TEST_F(SettingsTest, UnwritableFolderKeepsValuesInMemoryAndSavesLater) {
    if (!permissionsBind()) GTEST_SKIP() << "folder permissions do not bind this user (root)";
    FakeClock clock;
    Settings s;
    s.setClockForTesting(clock.fn());
    ASSERT_TRUE(s.open(dir_));
    // Taken away after open() has succeeded, so it is the save that fails here. The folder can
    // still be entered and listed, but no file can be created in it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    s.setInt("Coins", 500);
    // Ten frames of half a second leave time for several tries, yet the failure is logged once.
    for (int i = 0; i < 10; ++i) {
        s.endOfFrame();
        clock.advance(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(s.saveCount(), 0u);
    EXPECT_EQ(s.getInt("Coins"), 500);
    EXPECT_EQ(logCount("cannot save"), 1);

    fs::permissions(dir_, fs::perms::owner_all);
    clock.advance(Settings::kRetryInterval);
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_EQ(logCount("saving works again"), 1);
    Settings again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getInt("Coins"), 500);
}

TEST_F(SettingsTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    if (!permissionsBind()) GTEST_SKIP() << "folder permissions do not bind this user (root)";
    fs::create_directories(dir_);
    writeFile(file(), "{broken");
    // Renaming a file needs write permission on its folder, not on the file. Without it the
    // damaged file can be read but not moved aside.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    FakeClock clock;
    Settings s;
    s.setClockForTesting(clock.fn());
    EXPECT_FALSE(s.open(dir_));
    EXPECT_EQ(logCount("cannot be moved aside"), 1);
    s.setInt("Coins", 7);
    // Well past the retry pause, so the flush() is free to try. The broken file must stay, because
    // it has not been kept under another name yet.
    clock.advance(std::chrono::seconds(5));
    s.flush();
    EXPECT_EQ(readFile(file()), "{broken");

    fs::permissions(dir_, fs::perms::owner_all);
    clock.advance(std::chrono::seconds(5));
    // One frame end has to do both steps: move the damaged file aside, then save the new values
    // under the real name.
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 1u);
    const auto damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(readFile(damaged[0]), "{broken");
    Settings again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getInt("Coins"), 7);
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndLeftUntouchedAllRun) {
    if (!permissionsBind()) GTEST_SKIP() << "file permissions do not bind this user (root)";
    fs::create_directories(dir_);
    const std::string text = R"({"version":1,"values":{"Coins":{"int":9000}}})";
    writeFile(file(), text);
    // The folder stays writable, so moving or replacing the file would be possible. The store must
    // leave it alone because it could not see what is inside.
    fs::permissions(file(), fs::perms::none);
    {
        Settings s;
        EXPECT_FALSE(s.open(dir_));
        EXPECT_EQ(logCount("cannot read"), 1);
        EXPECT_EQ(s.getInt("Coins"), 0);
        s.setInt("Coins", 500);
        s.endOfFrame();
        s.flush();
        EXPECT_EQ(s.getInt("Coins"), 500);
        // Neither the end of the frame nor the flush may write. The destructor runs at the end of
        // this scope and is covered by the comparison of the file's bytes below.
        EXPECT_EQ(s.saveCount(), 0u);
    }
    // A file that cannot be read is not treated as damaged, so nothing is moved aside.
    EXPECT_TRUE(damagedFiles().empty());
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file()), text);
    Settings later;
    EXPECT_TRUE(later.open(dir_));
    // The old 9000 is back, and the 500 set during the blocked run is gone with that store.
    EXPECT_EQ(later.getInt("Coins"), 9000);
}

// --- Where the folder is ---------------------------------------------------------------

class ScopedEnv {
public:
    // The old value is copied at once, since the pointer from getenv() may stop being valid when
    // the environment changes.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    // A variable that was not set before is removed again rather than left empty; the optional
    // keeps those two states apart.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // Null removes the variable, while an empty string sets it to nothing. The table below uses
    // both, as they are different inputs.
    void set(const char* value) {
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }

private:
    // Not copied: the text must outlive the object, which holds for the string literals passed
    // here.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsDataDir, OverrideThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* overrideDir;
        const char* tallgrass;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The first usable source wins, and an empty one counts as absent. The override and
    // TALLGRASS_DATA_DIR are taken as they stand, the XDG and HOME paths get a folder appended. A
    // relative XDG path is passed over in favour of HOME, but a relative override is kept. With no
    // source at all the result is an empty path.
    const Case cases[] = {
        {"/cli", "/env", "/xdg", "/home/p", "/cli"},
        {nullptr, "/env", "/xdg", "/home/p", "/env"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {nullptr, "", "/xdg", "/home/p", "/xdg/tallgrass"},
        {nullptr, nullptr, "/xdg", "/home/p", "/xdg/tallgrass"},
        {nullptr, nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/tallgrass"},
        {nullptr, nullptr, "", "/home/p", "/home/p/.local/share/tallgrass"},
        {nullptr, nullptr, nullptr, "/home/p", "/home/p/.local/share/tallgrass"},
        {nullptr, nullptr, nullptr, nullptr, ""},
        {"rel/dir", nullptr, nullptr, nullptr, "rel/dir"},
    };
    ScopedEnv tallgrass("TALLGRASS_DATA_DIR");
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    for (const auto& c : cases) {
        // Null entries are replaced by words, because adding a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string("override=") + (c.overrideDir ? c.overrideDir : "(none)") +
                     " env=" + (c.tallgrass ? c.tallgrass : "(unset)") + " xdg=" + (c.xdg ? c.xdg : "(unset)") +
                     " home=" + (c.home ? c.home : "(unset)"));
        // All three are set or removed in every round, so nothing from the row before or from the
        // user's own environment can decide the result.
        tallgrass.set(c.tallgrass);
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(Settings::defaultDataDir(c.overrideDir), std::filesystem::path(c.expected));
    }
}

} // namespace
} // namespace tg
