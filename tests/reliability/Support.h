#pragma once
// What the reliability tests share: scratch folders, whole-file reads and writes, running
// the game program, and folders that cannot be written even by root.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tg::test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A folder under the temporary folder, removed with everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const char* stem = "tg-rel") {
        std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& p) const { return path_ / p; }

private:
    fs::path path_;
};

/// The files named settings.json.damaged-* in `dir`.
inline std::vector<fs::path> damagedFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) out.push_back(e.path());
    return out;
}

struct RunResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// Runs a program to its end with standard output and error captured. With `guardSeconds`,
/// a program still running after that long is killed (status -1, "hung" in `err`): only a
/// guard against a hang, set far above what the run takes.
inline RunResult runProgram(const std::vector<std::string>& args, const fs::path& scratch, int guardSeconds = 0) {
    RunResult r;
    const fs::path outFile = scratch / "run.out";
    const fs::path errFile = scratch / "run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.err = "cannot start " + args[0];
        return r;
    }
    int status = 0;
    bool hung = false;
    if (guardSeconds > 0) {
        for (int waited = 0;; waited += 10) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) break;
            if (waited >= guardSeconds * 1000) {
                ::kill(pid, SIGKILL);
                hung = true;
                break;
            }
            ::usleep(10000);
        }
    }
    if (hung || guardSeconds <= 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    if (WIFEXITED(status) && !hung) r.status = WEXITSTATUS(status);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    if (hung) r.err += "\nhung: still running after " + std::to_string(guardSeconds) + " s";
    return r;
}

/// Lines of `text` that contain `part`.
inline std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

/// Makes folders unwritable in a way that binds root too. Root ignores permission bits, so
/// as root the folder becomes a read-only bind mount of itself, in a mount namespace of the
/// process's own; as anyone else its write permission is taken away. Only for use inside
/// runIsolated(), whose child process the mounts die with.
class ReadOnlyFolders {
public:
    /// Empty when it can be done here; else why not.
    std::string setUp() {
        if (::geteuid() != 0) return {};
        bindMounts_ = true;
        if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make mounts private: ") + std::strerror(errno);
        return {};
    }
    /// Empty on success; else why not.
    std::string makeReadOnly(const fs::path& dir) {
        if (!bindMounts_) {
            std::error_code ec;
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, ec);
            return ec ? "chmod: " + ec.message() : std::string();
        }
        if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("read-only bind mount: ") + std::strerror(errno);
        return {};
    }
    std::string makeWritable(const fs::path& dir) {
        if (!bindMounts_) {
            std::error_code ec;
            fs::permissions(dir, fs::perms::owner_all, ec);
            return ec ? "chmod: " + ec.message() : std::string();
        }
        if (::umount2(dir.c_str(), MNT_DETACH) != 0) return std::string("umount: ") + std::strerror(errno);
        return {};
    }

private:
    bool bindMounts_ = false;
};

/// Runs `body` in a child process; returns what it found wrong (empty: nothing). A child
/// that has not answered after `guardSeconds` (0: no limit) is killed and reported as hung:
/// a guard, set far above what the body takes, so that a hang fails the test instead of
/// stalling it.
inline std::string runGuarded(const std::function<std::string()>& body, int guardSeconds) {
    int fds[2];
    if (::pipe(fds) != 0) return "cannot make a pipe";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot fork";
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = body();
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    bool hung = false;
    char buf[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int r = ::poll(&p, 1, guardSeconds > 0 ? guardSeconds * 1000 : -1);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            hung = true;
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (hung) return result + " (hung: no answer after " + std::to_string(guardSeconds) + " s)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child process died: status " + std::to_string(status) + ")";
    return result;
}

/// Runs `body` in a child process with ReadOnlyFolders ready for it. Returns what the body
/// found wrong (empty: nothing), or "skip: WHY" when read-only folders cannot be made here.
inline std::string runIsolated(const std::function<std::string(ReadOnlyFolders&)>& body) {
    return runGuarded(
        [&] {
            ReadOnlyFolders ro;
            const std::string problem = ro.setUp();
            return problem.empty() ? body(ro) : "skip: " + problem;
        },
        0);
}

} // namespace tg::test
