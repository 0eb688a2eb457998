#include "platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tg {
namespace {

using Key = std::pair<unsigned long long, unsigned long long>;  // device, inode

// The folders this process holds. A second flock() on a folder this process already holds
// would fail through its own new file description, so holders share the first one.
struct Held {
    std::mutex mutex;
    std::map<Key, std::weak_ptr<FolderLock>> locks;
};

Held& held() {
    static Held h;
    return h;
}

} // namespace

std::shared_ptr<FolderLock> FolderLock::tryLock(const std::filesystem::path& dir, Outcome& outcome,
                                                std::string& problem) {
    // O_NONBLOCK: a folder swapped for a FIFO must not stall the game (O_DIRECTORY refuses it).
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = "cannot open " + dir.string() + ": " + std::strerror(errno);
        outcome = Outcome::NoFolder;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot look at " + dir.string() + ": " + std::strerror(errno);
        ::close(fd);
        outcome = Outcome::NoFolder;
        return nullptr;
    }
    const Key key{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    Held& h = held();
    std::lock_guard guard(h.mutex);
    if (auto it = h.locks.find(key); it != h.locks.end())
        if (auto existing = it->second.lock()) {
            ::close(fd);
            outcome = Outcome::Held;
            return existing;
        }
    int r;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            outcome = Outcome::HeldElsewhere;
            problem = dir.string() + " is locked by another process";
        } else {
            outcome = Outcome::CannotLock;
            problem = "cannot lock " + dir.string() + ": " + std::strerror(e);
        }
        return nullptr;
    }
    std::shared_ptr<FolderLock> lock(new FolderLock(fd, key.first, key.second));
    h.locks[key] = lock;
    outcome = Outcome::Held;
    return lock;
}

FolderLock::~FolderLock() {
    Held& h = held();
    std::lock_guard guard(h.mutex);
    const Key key{device_, inode_};
    if (auto it = h.locks.find(key); it != h.locks.end() && it->second.expired()) h.locks.erase(it);
    ::close(fd_);  // closing the last descriptor lets go of the lock
}

} // namespace tg
