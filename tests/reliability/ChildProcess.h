#pragma once
// A program run as a child process: its standard output read line by line, its standard
// input a pipe the test can close, signals sent to it. writer() starts the settings_writer
// program (see settings_writer.cpp).

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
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

namespace tg::test {

class ChildProcess {
public:
    /// Only a guard against a program that never answers; no outcome depends on it.
    static constexpr int kGuardMs = 20000;

    /// Starts `args` (the program first); its standard error goes to `errFile` when given.
    explicit ChildProcess(std::vector<std::string> args, const std::filesystem::path& errFile = {}) {
        int out[2], in[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (::pipe2(in, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        if (!errFile.empty()) posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        out_ = out[0];
        in_ = in[1];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (in_ >= 0) ::close(in_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0; }

    /// Waits for a line starting with `prefix`; false when the writer ended or the guard ran out.
    bool waitFor(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
        for (std::size_t seen = 0;;) {
            for (; seen < lines_.size(); ++seen)
                if (lines_[seen].rfind(prefix, 0) == 0) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || readSome(static_cast<int>(left.count())) == Read::End) return false;
        }
    }

    void signal(int sig) { ::kill(pid_, sig); }

    /// Closes its standard input: a writer run --until-told quits as the game does.
    void tell() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    /// Waits for it to end by itself (within the guard), with everything it wrote. Returns the
    /// exit status, or -1 when it did not end normally (`waitStatus` says how it ended).
    int finish(int* waitStatus = nullptr) {
        Read r;
        while ((r = readSome(kGuardMs)) == Read::Some) {
        }
        if (r == Read::TimedOut) ::kill(pid_, SIGKILL);
        const int status = reap();
        if (waitStatus) *waitStatus = status;
        return r == Read::End && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// SIGKILL, then everything it wrote before it died. Returns the wait status.
    int killAndDrain() {
        ::kill(pid_, SIGKILL);
        const int status = reap();
        while (readSome(-1) == Read::Some) {
        }
        return status;
    }

    const std::vector<std::string>& lines() const { return lines_; }
    bool said(const std::string& prefix) const {
        for (const auto& l : lines_)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

private:
    int reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    enum class Read { Some, End, TimedOut };
    // Reads what is there, waiting up to `timeoutMs` (-1: until data or the end).
    Read readSome(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0) return errno == EINTR ? Read::Some : Read::End;
        if (r == 0) return Read::TimedOut;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n < 0) return errno == EINTR ? Read::Some : Read::End;
        if (n == 0) return Read::End;
        partial_.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
        }
        return Read::Some;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

/// The settings_writer program on `dir`, with its options.
inline std::vector<std::string> writer(const std::filesystem::path& dir, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{TG_SETTINGS_WRITER_EXE, dir.string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

} // namespace tg::test
