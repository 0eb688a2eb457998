// Stored settings files a player's machine can really end up with: huge, cut short, full of
// noise, holding keys of a megabyte or values of the wrong kind, or in a folder that cannot
// be written. Each time the store opens, says what happened in one clear line, keeps every
// entry it could read, and keeps the damaged file aside byte for byte.

#include "ChildProcess.h"
#include "Support.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#ifndef TG_TALLGRASS_EXE
#error "TG_TALLGRASS_EXE must name the game program"
#endif

namespace tg::test {
namespace {

using nlohmann::json;

int logCount(std::string_view text) {
    int n = 0;
    for (const auto& line : Log::lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// What the store holds, as the script runner would print it.
std::map<std::string, std::string> contents(const Settings& s) {
    std::map<std::string, std::string> out;
    for (const auto& k : s.keys()) out[k] = *s.printable(k);
    return out;
}

// Bytes read by this process so far (Linux counts every read call).
std::optional<long long> bytesReadSoFar() {
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

class SettingsHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        dir_ = scratch_ / "data";
        fs::create_directories(dir_);
    }
    void TearDown() override { Log::setEcho(true); }

    fs::path file() const { return dir_ / "settings.json"; }

    // Opening `bytes` must have reported them as damaged: false from open(), the file moved
    // aside unchanged, what could be read already saved under the real name (nothing there
    // when nothing could be read), and every log line short enough to read.
    void expectMovedAside(bool opened, const std::string& bytes, const Settings& s) {
        EXPECT_FALSE(opened);
        if (s.keys().empty()) {
            EXPECT_FALSE(fs::exists(file()));
        } else {
            EXPECT_FALSE(s.dirty()) << "the entries read are saved before open() returns";
            Settings onDisk;
            EXPECT_TRUE(onDisk.open(dir_));
            EXPECT_EQ(contents(onDisk), contents(s));
        }
        const auto damaged = damagedFiles(dir_);
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(readFile(damaged[0]) == bytes) << "the damaged file must keep its bytes";
        EXPECT_EQ(logCount("moved it to " + damaged[0].string()), 1);
        for (const auto& line : Log::lines()) EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    }

    // The store saves again and a fresh one reads what it saved, cleanly.
    void expectSavesAndReadsBack(Settings& s) {
        s.setInt("Coins", 1234);
        s.flush();
        EXPECT_FALSE(s.dirty());
        const auto saved = contents(s);
        Log::clear();
        Settings again;
        EXPECT_TRUE(again.open(dir_)) << (Log::lines().empty() ? "" : Log::lines().front());
        EXPECT_EQ(contents(again), saved);
    }

    ScratchDir scratch_{"tg-settings-hostile"};
    fs::path dir_;
};

// --- Size ---------------------------------------------------------------------------------

TEST_F(SettingsHostileTest, HundredMegabyteFileIsMovedAsideWithoutBeingRead) {
    const std::string head = R"({"version":1,"values":{"Coins":{"int":500}}})";
    writeFile(file(), head);
    constexpr std::uintmax_t kSize = 100u * 1024u * 1024u;
    fs::resize_file(file(), kSize);  // sparse: costs no disk

    const auto before = bytesReadSoFar();
    Settings s;
    EXPECT_FALSE(s.open(dir_));
    const auto after = bytesReadSoFar();
    ASSERT_TRUE(before && after) << "/proc/self/io cannot be read";
    EXPECT_LT(*after - *before, 1024 * 1024) << "the store read the file";

    EXPECT_EQ(logCount("larger than 16 MiB"), 1);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(s.keys().empty());
    const auto damaged = damagedFiles(dir_);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(fs::file_size(damaged[0]), kSize);
    std::ifstream in(damaged[0], std::ios::binary);
    std::string start(head.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
    expectSavesAndReadsBack(s);
}

TEST_F(SettingsHostileTest, MegabyteKeysAndValuesAreSkippedWithShortLinesAndTheRestKept) {
    const std::string megabyte(1024 * 1024, 'k');
    json doc = {{"version", 1},
                {"values",
                 {{"Coins", {{"int", 500}}},
                  {"1", {{"string", "Unlocked"}}},
                  {megabyte, {{"int", 1}}},
                  {"Long", {{"string", megabyte}}}}}};
    const std::string bytes = doc.dump();
    writeFile(file(), bytes);

    Settings s;
    const bool opened = s.open(dir_);
    expectMovedAside(opened, bytes, s);
    EXPECT_EQ(contents(s), (std::map<std::string, std::string>{{"1", "\"Unlocked\""}, {"Coins", "500"}}));
    EXPECT_EQ(logCount("skipped entry"), 2);
    EXPECT_EQ(logCount("(1048576 bytes)"), 1) << "the long key is shown by its start and its length";

    // Writing them is refused the same way, with one short line each.
    Log::clear();
    s.setInt(megabyte, 1);
    s.setString("Long", megabyte);
    EXPECT_EQ(Log::lines().size(), 2u);
    for (const auto& line : Log::lines()) EXPECT_LT(line.size(), 400u);
    EXPECT_FALSE(s.has(megabyte));
    EXPECT_FALSE(s.has("Long"));
    expectSavesAndReadsBack(s);
}

// --- Cut short and noise ----------------------------------------------------------------

TEST_F(SettingsHostileTest, FileCutAtEveryByteIsEitherWholeOrMovedAsideAsItWas) {
    // A real save, with an escaped string, a character of several bytes and both int limits.
    {
        Settings s;
        ASSERT_TRUE(s.open(dir_));
        s.setInt("Coins", 500);
        s.setInt("Low", INT_MIN);
        s.setInt("High", INT_MAX);
        s.setString("1", "Unlocked");
        s.setString("Name", "caf\xc3\xa9 \"quoted\" back\\slash");
        s.flush();
    }
    const std::string whole = readFile(file());
    std::map<std::string, std::string> full;
    {
        Settings s;
        ASSERT_TRUE(s.open(dir_));
        full = contents(s);
    }
    ASSERT_EQ(full.size(), 5u);

    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(whole.size()) + " bytes");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string part = whole.substr(0, cut);
        writeFile(file(), part);
        Log::clear();
        Settings s;
        if (json::accept(part)) {
            // Only the final newline was cut: nothing is missing.
            EXPECT_TRUE(s.open(dir_));
            EXPECT_EQ(contents(s), full);
            EXPECT_TRUE(Log::lines().empty());
            EXPECT_EQ(readFile(file()), part);
        } else {
            const bool opened = s.open(dir_);
            expectMovedAside(opened, part, s);
            EXPECT_TRUE(s.keys().empty());
            EXPECT_EQ(Log::lines().size(), 1u);
            expectSavesAndReadsBack(s);
        }
        if (HasFailure()) break;
    }
}

TEST_F(SettingsHostileTest, RandomBytesNeverCrashAndAreKeptAside) {
    std::mt19937 rng(7341u);
    // Pure noise, and noise drawn from the characters JSON is made of, which gets further in.
    const std::string jsonish = "{}[]\":,0123456789-+.eE truefalsnl\\u\"version\"values\"int\"string";
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("random file " + std::to_string(i));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::size_t size = 1 + rng() % (i % 10 == 0 ? 65536 : 512);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = i % 2 == 0 ? static_cast<char>(rng() & 0xff) : jsonish[rng() % jsonish.size()];
        writeFile(file(), bytes);
        Log::clear();
        Settings s;
        if (const bool clean = s.open(dir_); clean) {
            EXPECT_EQ(readFile(file()), bytes) << "a file read cleanly is left as it was";
            EXPECT_TRUE(damagedFiles(dir_).empty());
        } else {
            expectMovedAside(clean, bytes, s);
        }
        expectSavesAndReadsBack(s);
        if (HasFailure()) break;
    }
}

// --- Wrong kinds of values ----------------------------------------------------------------

TEST_F(SettingsHostileTest, EntriesOfTheWrongKindAreSkippedOneByOne) {
    // Each row: one entry next to a good one. Kept rows are read; the others are skipped
    // with a line naming them, and the good entry survives either way.
    struct Row {
        const char* key;
        const char* entry;
        std::optional<std::string> kept;  // as printed; none when the entry must be skipped
    };
    const Row rows[] = {
        {"Null", "null", std::nullopt},
        {"Array", "[1]", std::nullopt},
        {"Text", "\"5\"", std::nullopt},
        {"NestedInt", R"({"int":{"int":1}})", std::nullopt},
        {"NullInt", R"({"int":null})", std::nullopt},
        {"BoolInt", R"({"int":true})", std::nullopt},
        {"ExponentInt", R"({"int":1e3})", std::nullopt},
        {"HexText", R"({"int":"0x10"})", std::nullopt},
        {"ArrayInt", R"({"int":[1]})", std::nullopt},
        {"NullString", R"({"string":null})", std::nullopt},
        {"ArrayString", R"({"string":["a"]})", std::nullopt},
        {"ObjectString", R"({"string":{"a":1}})", std::nullopt},
        {"UpperCase", R"({"Int":1})", std::nullopt},
        {"WithComment", R"({"int":1,"comment":"x"})", std::nullopt},
        {"Zero", R"({"int":-0})", "0"},
        {"Max", R"({"int":2147483647})", "2147483647"},
        {"Escapes", R"({"string":"tab\there \u00e9 \ud83e\udd8c"})", "\"tab\\there \xc3\xa9 \xf0\x9f\xa6\x8c\""},
        {"", R"({"int":7})", "7"},
        // A NUL is text like any other, in a key and in a value.
        {"\\u0000nul", R"({"string":"a\u0000b"})", std::string("\"a\0b\"", 5)},
    };
    for (const auto& row : rows) {
        const std::string key = json::parse("\"" + std::string(row.key) + "\"").get<std::string>();
        SCOPED_TRACE("entry \"" + std::string(row.key) + "\": " + row.entry);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string bytes = R"({"version":1,"values":{"Coins":{"int":500},")" + std::string(row.key) +
                                  "\":" + row.entry + "}}";
        writeFile(file(), bytes);
        Log::clear();
        Settings s;
        if (row.kept) {
            EXPECT_TRUE(s.open(dir_));
            EXPECT_EQ(s.printable(key), *row.kept);
            EXPECT_TRUE(damagedFiles(dir_).empty());
        } else {
            const bool opened = s.open(dir_);
    expectMovedAside(opened, bytes, s);
            EXPECT_FALSE(s.has(key));
            EXPECT_EQ(logCount("skipped entry \"" + key), 1);
            EXPECT_EQ(logCount("had 1 unreadable entry"), 1);
        }
        EXPECT_EQ(s.getInt("Coins"), 500) << "the good entry next to it is kept";
        expectSavesAndReadsBack(s);
    }
}

TEST_F(SettingsHostileTest, HeadersOfTheWrongKindMoveTheWholeFileAside) {
    const char* files[] = {
        R"({"version":1.0,"values":{"Coins":{"int":500}}})",
        R"({"version":true,"values":{"Coins":{"int":500}}})",
        R"({"version":null,"values":{"Coins":{"int":500}}})",
        R"({"version":4294967297,"values":{"Coins":{"int":500}}})",
        R"({"version":18446744073709551617,"values":{"Coins":{"int":500}}})",
        R"({"version":-1,"values":{"Coins":{"int":500}}})",
        R"({"version":1,"values":null})",
        R"({"version":1,"values":"Coins=500"})",
        R"({"version":1})",
        R"("version")",
        R"(null)",
        R"(1)",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(file(), text);
        Log::clear();
        Settings s;
        const bool opened = s.open(dir_);
        expectMovedAside(opened, text, s);
        EXPECT_TRUE(s.keys().empty());
        EXPECT_EQ(Log::lines().size(), 1u);
        expectSavesAndReadsBack(s);
    }
}

// --- The program itself ---------------------------------------------------------------------

// The game starts on each of these, plays with what it could read, says so once, and leaves
// the damaged file aside.
TEST_F(SettingsHostileTest, TheGameStartsOnEveryHostileFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* logSays;
        const char* coinsAfterStart;  // what pref-print Coins shows before the script sets it
    };
    const std::string megabyte(1024 * 1024, 'k');
    const Case cases[] = {
        {"100 MB", [](const fs::path& f) { writeFile(f, "{"); fs::resize_file(f, 100u * 1024u * 1024u); },
         "larger than 16 MiB", "absent"},
        {"noise", [](const fs::path& f) { writeFile(f, std::string("\x00\xff\x13garbage\x80", 12)); }, "is not valid JSON",
         "absent"},
        {"cut short", [](const fs::path& f) { writeFile(f, R"({"version":1,"values":{"Coins":{"int":5)"); },
         "is not valid JSON", "absent"},
        {"megabyte key",
         [&](const fs::path& f) {
             writeFile(f, json({{"version", 1}, {"values", {{"Coins", {{"int", 500}}}, {megabyte, {{"int", 1}}}}}}).dump());
         },
         "had 1 unreadable entry", "500"},
        {"folder in its place", [](const fs::path& f) { fs::create_directories(f / "x"); }, "is not a regular file",
         "absent"},
    };
    const fs::path script = scratch_ / "prefs.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file());
        writeFile(script, std::string("pref-print Coins == ") + c.coinsAfterStart +
                              "\npref-set-int Coins 42\nframes 2\npref-print Coins == 42\n");
        const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", dir_.string(), "--scenes",
                                        dir_.string(), "--script", script.string()},
                                       scratch_.path());
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const auto said = linesWith(r.err, "settings:");
        EXPECT_GE(said.size(), 1u) << r.err;
        EXPECT_EQ(linesWith(r.err, c.logSays).size(), 1u) << r.err;
        for (const auto& line : said) EXPECT_LT(line.size(), 400u);
        EXPECT_EQ(damagedFiles(dir_).size(), 1u);
        Log::clear();
        Settings after;
        EXPECT_TRUE(after.open(dir_));
        EXPECT_EQ(after.getInt("Coins"), 42);
    }
}

// Stopped from outside (Ctrl-C in a terminal, a service manager's SIGTERM), a run with no
// window ends the way a quitting player's does: its settings saved, a line saying why, and
// the status of a signal's end.
TEST_F(SettingsHostileTest, AHeadlessRunStoppedBySigtermOrSigintSavesFirst) {
    const fs::path script = scratch_ / "long.txt";
    writeFile(script, "pref-set-int Coins 42\nseconds 1000000\n");
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        fs::remove_all(dir_);
        const fs::path err = scratch_ / "stopped.err";
        ChildProcess game({TG_TALLGRASS_EXE, "--headless", "--data-dir", dir_.string(), "--scenes", scratch_.path().string(),
                           "--script", script.string()},
                          err);
        // Under way: its first frame has saved.
        for (int waited = 0; readFile(dir_ / "settings.json").find("42") == std::string::npos; waited += 10) {
            ASSERT_LT(waited, ChildProcess::kGuardMs) << "the game never saved: " << readFile(err);
            ::usleep(10000);
        }
        game.signal(sig);
        int how = 0;
        EXPECT_EQ(game.finish(&how), 128 + sig) << "wait status " << how << ": " << readFile(err);
        EXPECT_EQ(linesWith(readFile(err), std::string("stopped by ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT")).size(), 1u);
        Settings after;
        EXPECT_TRUE(after.open(dir_));
        EXPECT_EQ(after.getInt("Coins"), 42);
    }
}

// --- A folder that cannot be written ------------------------------------------------------

// Runs `body` where `dir_` (or its parent) can be made read-only, even as root.
void expectIsolated(const std::function<std::string(ReadOnlyFolders&)>& body) {
    const std::string problem = runIsolated(body);
    if (problem.rfind("skip: ", 0) == 0) GTEST_SKIP() << problem.substr(6);
    EXPECT_EQ(problem, "");
}

// Collects what went wrong inside the isolated child, where gtest's checks do not report.
struct Problems {
    std::ostringstream text;
    void check(bool ok, const std::string& what) {
        if (!ok) text << what << "; ";
    }
    std::string str() const { return text.str(); }
};

struct FakeClock {
    Settings::Clock::time_point t{std::chrono::hours(1)};
    std::function<Settings::Clock::time_point()> fn() {
        return [this] { return t; };
    }
};

TEST_F(SettingsHostileTest, UnwritableFolderPlaysOnSaysSoOnceAndSavesWhenItCan) {
    enum class Start { ValidFile, DamagedFile, NoFolderYet };
    for (const Start start : {Start::ValidFile, Start::DamagedFile, Start::NoFolderYet}) {
        const char* name = start == Start::ValidFile ? "a valid file" : start == Start::DamagedFile ? "a damaged file" : "no folder yet";
        SCOPED_TRACE(name);
        fs::remove_all(scratch_ / "parent");
        const fs::path parent = scratch_ / "parent";
        const fs::path dir = parent / "data";
        const fs::path f = dir / "settings.json";
        fs::create_directories(start == Start::NoFolderYet ? parent : dir);
        const std::string valid = R"({"version":1,"values":{"Coins":{"int":500},"1":{"string":"Unlocked"}}})";
        const std::string damaged = R"({"version":1,"values":{"Coins":{"int":5)";
        if (start == Start::ValidFile) writeFile(f, valid);
        if (start == Start::DamagedFile) writeFile(f, damaged);
        const fs::path locked = start == Start::NoFolderYet ? parent : dir;

        expectIsolated([&](ReadOnlyFolders& ro) {
            Problems p;
            if (std::string e = ro.makeReadOnly(locked); !e.empty()) return "skip: " + e;
            Log::setEcho(false);
            Log::clear();
            FakeClock clock;
            Settings s;
            s.setClockForTesting(clock.fn());
            const bool clean = s.open(dir);
            p.check(clean == (start == Start::ValidFile), "open() said " + std::string(clean ? "clean" : "not clean"));
            p.check(s.getInt("Coins") == (start == Start::ValidFile ? 500 : 0), "Coins on open: " + std::to_string(s.getInt("Coins")));
            s.setInt("Coins", 750);
            s.setString("2", "Unlocked");
            for (int frame = 0; frame < 600; ++frame) {  // ten seconds of play
                s.endOfFrame();
                clock.t += std::chrono::milliseconds(16);
            }
            s.flush();
            p.check(s.getInt("Coins") == 750 && s.getString("2") == "Unlocked", "values in memory were lost");
            p.check(s.saveCount() == 0, "saved into a read-only folder");
            p.check(Log::lines().size() == 1, std::to_string(Log::lines().size()) + " log lines, not one: " + [] { std::string all; for (const auto& l : Log::lines()) all += l + " | "; return all; }());
            if (start == Start::ValidFile) p.check(readFile(f) == valid, "the file changed");
            if (start == Start::DamagedFile) p.check(readFile(f) == damaged, "the damaged file changed");

            if (std::string e = ro.makeWritable(locked); !e.empty()) return "cannot make it writable again: " + e;
            clock.t += Settings::kRetryInterval;
            s.endOfFrame();
            p.check(s.saveCount() == 1, "no save once the folder could be written");
            p.check(Log::contains("saving works again"), "no line that saving works again");
            if (start == Start::DamagedFile) {
                const auto aside = damagedFiles(dir);
                p.check(aside.size() == 1 && readFile(aside.front()) == damaged, "the damaged file was not kept aside as it was");
            }
            Log::clear();
            Settings again;
            p.check(again.open(dir), "the saved file does not open cleanly");
            p.check(again.getInt("Coins") == 750 && again.getString("2") == "Unlocked", "the values did not reach the disk");
            if (start == Start::ValidFile) p.check(again.getString("1") == "Unlocked", "an entry of the old file was lost");
            return p.str();
        });
    }
}

TEST_F(SettingsHostileTest, TheGamePlaysOnInAReadOnlyDataFolder) {
    const std::string valid = R"({"version":1,"values":{"Coins":{"int":500}}})";
    writeFile(file(), valid);
    const fs::path script = scratch_ / "prefs.txt";
    writeFile(script, "pref-print Coins == 500\npref-set-int Coins 600\nseconds 3\npref-print Coins == 600\n");
    const fs::path data = dir_;
    const fs::path work = scratch_.path();
    expectIsolated([&](ReadOnlyFolders& ro) {
        Problems p;
        if (std::string e = ro.makeReadOnly(data); !e.empty()) return "skip: " + e;
        const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", data.string(), "--scenes",
                                        data.string(), "--script", script.string()},
                                       work);
        p.check(r.status == 0, "exit status " + std::to_string(r.status) + ": " + r.out + r.err);
        p.check(linesWith(r.err, "cannot save").size() == 1, "not one line about saving: " + r.err);
        p.check(readFile(data / "settings.json") == valid, "the file changed");
        return p.str();
    });
}

// --- Traps in the folder ------------------------------------------------------------------

// Names in the data folder that someone (another program, another user sharing the folder,
// a bad backup tool) set up to catch the game: a FIFO would block an open() for ever, and a
// symlink would carry a write to its target. The game plays on, saves, never blocks and
// never writes through a link.
TEST_F(SettingsHostileTest, FifosAndSymlinksInTheFolderNeitherHangTheGameNorCarryItsWrites) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& victim)> make;
        bool saves;  // whether the game can save at all (a link loop is a file it cannot read)
    };
    auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0) << std::strerror(errno); };
    auto link = [](const fs::path& target, const fs::path& p) { fs::create_symlink(target, p); };
    const Case cases[] = {
        {"FIFO at the old temporary name", [&](const fs::path& d, const fs::path&) { fifo(d / "settings.json.tmp"); }, true},
        {"symlink at the old temporary name",
         [&](const fs::path& d, const fs::path& v) { link(v, d / "settings.json.tmp"); }, true},
        {"FIFO as the settings file", [&](const fs::path& d, const fs::path&) { fifo(d / "settings.json"); }, true},
        {"symlink to a FIFO as the settings file",
         [&](const fs::path& d, const fs::path& v) {
             fifo(v.parent_path() / "pipe");
             link(v.parent_path() / "pipe", d / "settings.json");
         },
         true},
        {"symlink to another file as the settings file",
         [&](const fs::path& d, const fs::path& v) { link(v, d / "settings.json"); }, true},
        {"symlink to a device as the settings file",
         [&](const fs::path& d, const fs::path&) { link("/dev/zero", d / "settings.json"); }, true},
        {"symlink loop as the settings file",
         [&](const fs::path& d, const fs::path&) {
             link(d / "loop2", d / "settings.json");
             link(d / "settings.json", d / "loop2");
         },
         false},
    };
    const std::string victimText = R"({"version":1,"values":{"Coins":{"int":77}}})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch_ / "elsewhere");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::create_directories(scratch_ / "elsewhere");
        const fs::path victim = scratch_ / "elsewhere" / "victim.json";
        writeFile(victim, victimText);
        c.make(dir_, victim);
        const fs::path dir = dir_;
        const bool saves = c.saves;
        const std::string problem = runGuarded(
            [&] {
                Problems p;
                Log::setEcho(false);
                {
                    Settings s;
                    s.open(dir);
                    s.writeInBackground(true);  // as the engine does
                    s.setInt("Coins", 42);
                    for (int frame = 0; frame < 5; ++frame) s.endOfFrame();
                    s.flush();
                    p.check((s.saveCount() > 0) == saves, saves ? "it did not save" : "it saved");
                }
                if (saves) {
                    Settings again;
                    again.open(dir);
                    p.check(again.getInt("Coins") == 42, "the save did not reach the settings file");
                    p.check(fs::is_regular_file(fs::symlink_status(dir / "settings.json")), "settings.json is no plain file");
                }
                return p.str();
            },
            20);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(readFile(victim), victimText) << "a write went through a link";
    }
}

// The game program itself, with a FIFO where its saves used to put their temporary file.
TEST_F(SettingsHostileTest, TheGameQuitsAndSavesWithAFifoAtTheTemporaryName) {
    ASSERT_EQ(::mkfifo((dir_ / "settings.json.tmp").c_str(), 0644), 0);
    const fs::path script = scratch_ / "prefs.txt";
    writeFile(script, "pref-set-int Coins 42\nframes 3\n");
    const RunResult r = runProgram({TG_TALLGRASS_EXE, "--headless", "--data-dir", dir_.string(), "--scenes",
                                    dir_.string(), "--script", script.string()},
                                   scratch_.path(), 60);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Settings after;
    EXPECT_TRUE(after.open(dir_));
    EXPECT_EQ(after.getInt("Coins"), 42);
}

} // namespace
} // namespace tg::test
