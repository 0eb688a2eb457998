#pragma once
// An advisory lock on a folder, so that two games started on one data folder do not both
// save there. The lock belongs to the process: every holder of the same folder inside one
// program shares it, and it is let go when the last of them is (or when the process ends,
// however it ends, since the kernel drops it with the process).

#include <filesystem>
#include <memory>
#include <string>

namespace tg {

class FolderLock {
public:
    enum class Outcome {
        Held,           // this process holds the folder now
        HeldElsewhere,  // another process holds it
        NoFolder,       // the folder cannot be opened (absent, or not ours to look into)
        CannotLock,     // the folder opened, but its file system does not lock
    };

    /// Tries once, never waiting. Returns the lock when held (also when this process held it
    /// already); `problem` tells why not otherwise.
    static std::shared_ptr<FolderLock> tryLock(const std::filesystem::path& dir, Outcome& outcome,
                                               std::string& problem);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    FolderLock(int fd, unsigned long long device, unsigned long long inode) : fd_(fd), device_(device), inode_(inode) {}
    int fd_;
    unsigned long long device_;
    unsigned long long inode_;
};

} // namespace tg
