// The stored settings survive the game being killed at any moment: a writer process saves
// every frame and is killed with SIGKILL at random moments (a fixed seed), 200 times in a
// row on the same folder. After every kill the file must read cleanly, hold everything
// any earlier save held, and never go back in time.

#include "ChildProcess.h"
#include "Support.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tg {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::writer;

constexpr int kKills = 200;
constexpr int kAddEvery = 10;       // as in settings_writer.cpp
constexpr int kPaddingModulus = 997;  // as in settings_writer.cpp

// What the last check found on disk; each kill's file must be at least this far along.
struct Seen {
    int counter = 0;
    int starts = 0;
};

// Checks the folder after a kill; returns what is wrong, or empty.
std::string checkFolder(const fs::path& dir, Seen& seen, int reportedSaved) {
    std::ostringstream bad;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "settings.json" && name.rfind("settings.json.tmp-", 0) != 0) bad << "unexpected file " << name << "; ";
    }
    const bool exists = fs::exists(dir / "settings.json");
    if (!exists) {
        if (seen.counter > 0 || reportedSaved > 0) bad << "settings.json is gone; ";
        return bad.str();
    }

    Log::clear();
    Settings s;
    if (!s.open(dir)) bad << "the file does not open cleanly; ";
    for (const auto& line : Log::lines()) bad << "log: " << line << "; ";
    const int counter = s.getInt("Counter", -1);
    if (counter < seen.counter) bad << "Counter went down from " << seen.counter << " to " << counter << "; ";
    if (counter < reportedSaved) bad << "Counter " << counter << " is below the reported save " << reportedSaved << "; ";
    if (s.getString("CounterText") != std::to_string(counter))
        bad << "CounterText " << s.getString("CounterText") << " does not match Counter " << counter << "; ";
    const int starts = s.getInt("Starts", -1);
    if (starts < seen.starts || starts < 1) bad << "Starts went from " << seen.starts << " to " << starts << "; ";
    if (s.getString("Name") != "hunter \"one\" \\ caf\xc3\xa9") bad << "Name is lost or changed; ";
    if (s.getInt("Sound", -1) != 1) bad << "Sound is lost or changed; ";
    if (s.getString("Padding", "?").size() != static_cast<std::size_t>(counter % kPaddingModulus))
        bad << "Padding does not belong to Counter " << counter << "; ";
    for (int n = kAddEvery; n <= counter; n += kAddEvery)
        if (s.getInt("Added" + std::to_string(n), -1) != n) {
            bad << "Added" << n << " is lost; ";
            break;
        }
    const std::size_t expectedKeys = 6 + static_cast<std::size_t>(counter / kAddEvery);
    if (s.keys().size() != expectedKeys) bad << s.keys().size() << " keys, expected " << expectedKeys << "; ";
    seen.counter = std::max(seen.counter, counter);
    seen.starts = std::max(seen.starts, starts);
    return bad.str();
}

TEST(SettingsKill, TwoHundredKillsAtRandomMomentsLoseNothingSaved) {
    std::string pattern = (fs::temp_directory_path() / "tg-settings-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path dir = root / "data";
    Log::setEcho(false);

    // Where a kill lands: from the start (possibly before the store opens), after the
    // store opened (possibly in the first save), or after a first save (anywhere later).
    enum class From { Spawn, Opened, FirstSave };
    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    Seen seen;
    int afterFirstSave = 0;
    int leftTemporary = 0;
    int saves = 0;
    for (int k = 0; k < kKills; ++k) {
        const unsigned pick = rng() % 8;
        const From from = pick == 0 ? From::Spawn : pick < 4 ? From::Opened : From::FirstSave;
        const int delay = delayUs(rng);
        SCOPED_TRACE("kill " + std::to_string(k + 1) + " of " + std::to_string(kKills) + ", " +
                     std::to_string(delay) + " us after " +
                     (from == From::Spawn ? "the start" : from == From::Opened ? "opening" : "the first save"));

        ChildProcess w(writer(dir));
        ASSERT_TRUE(w.started()) << "cannot start " << TG_SETTINGS_WRITER_EXE;
        if (from != From::Spawn) {
            ASSERT_TRUE(w.waitFor("opened ")) << "the writer did not open the store";
        }
        if (from == From::FirstSave) {
            ASSERT_TRUE(w.waitFor("saved ")) << "the writer did not save";
            ++afterFirstSave;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        const int status = w.killAndDrain();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself, status " << status;

        int reported = 0;
        for (const auto& line : w.lines()) {
            ASSERT_NE(line.rfind("error", 0), 0u) << line;
            if (line.rfind("opened ", 0) == 0) {
                ASSERT_EQ(std::stoi(line.substr(7)), seen.counter) << "the writer read another Counter than the test";
            }
            if (line.rfind("saved ", 0) == 0) {
                reported = std::max(reported, std::stoi(line.substr(6)));
                ++saves;
            }
        }
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.json.tmp-", 0) == 0) ++leftTemporary;
        const std::string problem = checkFolder(dir, seen, reported);
        ASSERT_EQ(problem, "");
    }
    // Each kill after a first save followed at least one save of its own.
    EXPECT_GE(seen.counter, afterFirstSave);
    std::cout << "[ info ] " << kKills << " kills survived, " << saves << " saves reported, Counter at " << seen.counter
              << ", " << leftTemporary << " kills left a half-written temporary file\n";

    std::error_code ec;
    fs::remove_all(root, ec);
    Log::setEcho(true);
}

// A damaged file is moved aside as the game starts, and the entries that could be read from
// it are written back under the real name. A game killed at any moment of its start must
// leave either the damaged file as it was (to be read again next time) or those entries:
// never nothing, which the next start would take for a new player.
TEST(SettingsKill, KillsDuringTheStartAfterADamagedFileNeverLeaveANewPlayer) {
    std::string pattern = (fs::temp_directory_path() / "tg-settings-salvage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path dir = root / "data";
    // Progress and coins, and one entry of the wrong kind that makes the file damaged.
    const std::string damaged =
        R"({"version":1,"values":{"Coins":{"int":1234},"DeerLevelCompleted":{"int":7},"Broken":{"int":"x"}}})";
    constexpr int kStartKills = 200;
    const std::vector<std::string> game{TG_TALLGRASS_EXE, "--headless", "--data-dir", dir.string(), "--scenes",
                                        TG_SHIPPED_SCENES_DIR, "--seconds", "100"};
    // The kills spread over the first 50 ms, or over twice as long as the entries take to be
    // saved where that is longer (a sanitizer build starts slowly).
    int windowUs = 50000;
    {
        fs::create_directories(dir);
        test::writeFile(dir / "settings.json", damaged);
        const auto start = std::chrono::steady_clock::now();
        ChildProcess first(game, root / "game.err");
        while (test::readFile(dir / "settings.json") == damaged) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ChildProcess::kGuardMs))
                << "the game never saved what it read: " << test::readFile(root / "game.err");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        windowUs = std::max(windowUs, static_cast<int>(2 * took.count()));
        first.killAndDrain();
    }
    std::mt19937 rng(8061u);
    std::uniform_int_distribution<int> delayUs(0, windowUs);
    int untouched = 0, salvaged = 0;
    for (int k = 0; k < kStartKills; ++k) {
        const int delay = delayUs(rng);
        SCOPED_TRACE("kill " + std::to_string(k + 1) + ", " + std::to_string(delay) + " us after the start");
        fs::remove_all(dir);
        fs::create_directories(dir);
        test::writeFile(dir / "settings.json", damaged);
        {
            ChildProcess running(game, root / "game.err");
            ASSERT_TRUE(running.started());
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            running.killAndDrain();
        }
        const std::string now = test::readFile(dir / "settings.json");
        if (now == damaged) {
            ++untouched;
            continue;
        }
        ASSERT_TRUE(fs::exists(dir / "settings.json")) << "the next start would be a new player";
        const auto doc = nlohmann::json::parse(now, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << now;
        ASSERT_TRUE(doc.contains("values")) << now;
        EXPECT_EQ(doc["values"].value("Coins", nlohmann::json()), nlohmann::json({{"int", 1234}})) << now;
        EXPECT_EQ(doc["values"].value("DeerLevelCompleted", nlohmann::json()), nlohmann::json({{"int", 7}})) << now;
        const auto aside = test::damagedFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::readFile(aside[0]), damaged);
        ++salvaged;
        if (::testing::Test::HasFailure()) break;
    }
    std::cout << "[ info ] " << kStartKills << " kills in the first " << windowUs / 1000 << " ms: " << untouched << " before the damaged file was touched, "
              << salvaged << " after its entries were saved\n";
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
} // namespace tg
