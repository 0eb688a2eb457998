// Saving the stored settings on a thread of their own, as the engine does: the frame only
// hands the bytes over, and nothing is lost, doubled or reported late at quit.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

namespace tg {
namespace {

namespace fs = std::filesystem;

nlohmann::json readSettings(const fs::path& dir) {
    std::ifstream in(dir / "settings.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return nlohmann::json::parse(text, nullptr, false);
}

int storedInt(const fs::path& dir, const std::string& key) {
    const nlohmann::json doc = readSettings(dir);
    if (doc.is_discarded() || !doc.contains("values") || !doc["values"].contains(key)) return -1;
    return doc["values"][key]["int"].get<int>();
}

class SettingsBackground : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tg-settings-bg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::setEcho(true);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
};

TEST_F(SettingsBackground, ASaveHandedOverIsOnDiskAfterFlushAndCountedOnce) {
    Settings s;
    s.open(root_);
    s.writeInBackground(true);
    s.setInt("Coins", 250);
    s.endOfFrame();
    s.flush();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(storedInt(root_, "Coins"), 250);
    s.flush();
    s.endOfFrame();
    EXPECT_EQ(s.saveCount(), 1u) << "nothing changed, nothing more is written";
}

TEST_F(SettingsBackground, AChangeMadeWhileASaveIsOnItsWayIsSavedByALaterFrame) {
    Settings s;
    s.open(root_);
    s.writeInBackground(true);
    s.setInt("Coins", 1);
    s.endOfFrame();
    s.setInt("Coins", 2);  // the save of 1 may still be on its way
    EXPECT_TRUE(s.dirty());
    while (s.dirty()) {  // frames until the latest value is on disk
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.endOfFrame();
    }
    s.flush();
    EXPECT_EQ(storedInt(root_, "Coins"), 2);
    EXPECT_GE(s.saveCount(), 1u);
    EXPECT_LE(s.saveCount(), 2u);
}

TEST_F(SettingsBackground, NeverMoreThanOneSaveAFrame) {
    Settings s;
    s.open(root_);
    s.writeInBackground(true);
    int frames = 0;
    for (int i = 0; i < 200; ++i) {
        s.setInt("Coins", i);
        s.setInt("levelunlock", i % 20);
        s.endOfFrame();
        ++frames;
    }
    s.flush();
    EXPECT_LE(s.saveCount(), static_cast<std::uint64_t>(frames) + 1u) << "one a frame, and one at quit";
    EXPECT_EQ(storedInt(root_, "Coins"), 199);
    EXPECT_EQ(storedInt(root_, "levelunlock"), 199 % 20);
}

TEST_F(SettingsBackground, TheEngineSavesInTheBackgroundAndEverythingIsOnDiskAtQuit) {
    {
        EngineConfig config;
        config.dataDir = root_;
        Engine engine(config);
        engine.newEmptyScene("test");
        for (int i = 1; i <= 30; ++i) {
            engine.settings().setInt("Coins", i * 10);
            engine.runFrame(1.f / 60.f);
        }
        EXPECT_LE(engine.settings().saveCount(), 30u);
    }
    EXPECT_EQ(storedInt(root_, "Coins"), 300);
    // And a new run reads it back.
    EngineConfig config;
    config.dataDir = root_;
    Engine again(config);
    EXPECT_EQ(again.settings().getInt("Coins", 0), 300);
}

TEST_F(SettingsBackground, AFailedBackgroundSaveIsReportedOnceKeepsTheValuesAndIsRetried) {
    // A data folder below a plain file can never be made, not even by root.
    {
        std::ofstream(root_ / "plain") << "x";
    }
    Settings::Clock::time_point t{std::chrono::hours(1)};
    Settings s;
    s.setClockForTesting([&t] { return t; });
    s.open(root_ / "plain" / "data");
    s.writeInBackground(true);
    // Frames until no save is on its way any more (the disk may be slow: no limit on how long).
    auto settle = [&s] {
        s.endOfFrame();
        while (s.saving()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s.endOfFrame();
        }
    };
    s.setInt("Coins", 7);
    t += std::chrono::seconds(2);  // past the retry pause the failed folder began
    settle();
    EXPECT_EQ(s.saveCount(), 0u);
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.getInt("Coins", 0), 7);
    int reports = 0;
    for (const auto& line : Log::lines())
        if (line.find("settings:") != std::string::npos && line.find("cannot") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1) << "one line while the failure lasts";

    // Once the folder can be made, the next try after the pause saves.
    fs::remove(root_ / "plain");
    settle();
    EXPECT_EQ(s.saveCount(), 0u) << "no retry within the pause";
    t += std::chrono::seconds(2);
    settle();
    EXPECT_EQ(s.saveCount(), 1u);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(storedInt(root_ / "plain" / "data", "Coins"), 7);
}

// A disk that hangs (a stale network mount, a dying drive) must not keep the game from
// ending: the quit waits a few seconds for the save on its way, then gives up on it with a
// line, and nothing after that waits again.
TEST_F(SettingsBackground, ASaveThatHangsAtQuitIsGivenUpOnWithALine) {
    struct Hang {
        std::mutex mutex;
        std::condition_variable wake;
        bool released = false;
        bool finished = false;
    };
    auto hang = std::make_shared<Hang>();
    {
        Settings s;
        s.open(root_);
        s.writeInBackground(true);
        s.setQuitWaitForTesting(std::chrono::milliseconds(200));
        s.setWriteForTesting([hang](const fs::path& dir, const fs::path& file, const std::string& data) {
            std::unique_lock lock(hang->mutex);
            hang->wake.wait(lock, [&] { return hang->released; });
            lock.unlock();
            auto out = Settings::writeAtomically(dir, file, data);
            lock.lock();
            hang->finished = true;
            hang->wake.notify_all();
            return out;
        });
        s.setInt("Coins", 5);
        s.endOfFrame();  // handed over: the writer hangs in it
        s.setInt("Coins", 6);
        s.flush();
        int said = 0;
        for (const auto& line : Log::lines())
            if (line.find("did not finish within 200 ms") != std::string::npos) ++said;
        EXPECT_EQ(said, 1);
        s.setInt("Coins", 7);
        s.endOfFrame();
        s.flush();  // nothing more is tried, nothing waits
        EXPECT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(s.getInt("Coins"), 7) << "the values stay readable";
    }  // and the store goes without waiting for its writer

    // Let the writer that was left behind finish, so it does not outlive the test.
    std::unique_lock lock(hang->mutex);
    hang->released = true;
    hang->wake.notify_all();
    hang->wake.wait(lock, [&] { return hang->finished; });
}

// The program's engine with no data folder (no HOME) tells the player on screen, for a few
// seconds of real time, also while the game stands still; a test's engine says nothing.
TEST_F(SettingsBackground, AnEngineWithNoDataFolderTellsThePlayerForAWhile) {
    EngineConfig config;
    config.playerData = true;
    Engine engine(config);
    engine.newEmptyScene("test");
    ASSERT_EQ(engine.notices().shown().size(), 1u);
    EXPECT_EQ(engine.notices().shown()[0].text, "Progress cannot be saved: no data folder is known (HOME is not set)");
    engine.time().timeScale = 0.f;
    const int frames = static_cast<int>(Notices::kShownSeconds * 60.f);
    for (int i = 0; i + 2 < frames; ++i) engine.runFrame(1.f / 60.f);
    EXPECT_EQ(engine.notices().shown().size(), 1u);
    for (int i = 0; i < 4; ++i) engine.runFrame(1.f / 60.f);
    EXPECT_TRUE(engine.notices().shown().empty());
    EXPECT_EQ(engine.notices().history().size(), 1u);

    Engine quiet{EngineConfig{}};
    EXPECT_TRUE(quiet.notices().history().empty());
}

} // namespace
} // namespace tg
