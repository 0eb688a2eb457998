// The stored settings survive the game being killed at any moment: a writer process saves
// every frame and is killed with SIGKILL at random moments (a fixed seed), 200 times in a
// row on the same folder. After every kill the file must read cleanly, hold everything
// any earlier save held, and never go back in time.

#include "platform/Log.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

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

#ifndef TG_SETTINGS_WRITER_EXE
#error "TG_SETTINGS_WRITER_EXE must name the settings_writer program"
#endif

extern char** environ;

namespace tg {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;
constexpr int kAddEvery = 10;       // as in settings_writer.cpp
constexpr int kPaddingModulus = 997;  // as in settings_writer.cpp
// Only a guard against a writer that never starts; no outcome depends on it.
constexpr int kStartGuardMs = 20000;

// The writer's standard output, line by line.
class Writer {
public:
    explicit Writer(const fs::path& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const std::string exe = TG_SETTINGS_WRITER_EXE;
        const std::string arg = dir.string();
        char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(arg.c_str()), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Writer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0; }

    /// Waits for a line starting with `prefix`; false when the writer ended or the guard ran out.
    bool waitFor(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartGuardMs);
        for (std::size_t seen = 0;;) {
            for (; seen < lines_.size(); ++seen)
                if (lines_[seen].rfind(prefix, 0) == 0) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
        }
    }

    /// SIGKILL, then everything it wrote before it died. Returns the wait status.
    int killAndDrain() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        while (readSome(-1)) {
        }
        return status;
    }

    const std::vector<std::string>& lines() const { return lines_; }

private:
    // Reads what is there (waiting up to `timeoutMs`, -1: until data or end); false at the end.
    bool readSome(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0) return errno == EINTR;
        if (r == 0) return true;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n < 0) return errno == EINTR;
        if (n == 0) return false;
        partial_.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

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
        if (name != "settings.json" && name != "settings.json.tmp") bad << "unexpected file " << name << "; ";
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

        Writer w(dir);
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
        if (fs::exists(dir / "settings.json.tmp")) ++leftTemporary;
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

} // namespace
} // namespace tg
