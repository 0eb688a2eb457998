#include "platform/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tg {

namespace {

constexpr std::uintmax_t kMiB = 1024u * 1024u;

/// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::string sizeWords(std::uintmax_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

ReadFault readFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text, std::string& why) {
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a
    // writer; it is refused below by its kind. A regular file reads as ever.
    const Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
        why = std::strerror(errno);
        return ReadFault::CannotRead;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return ReadFault::WrongKind;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) {
        why = "is " + sizeWords(size) + "; at most " + sizeWords(maxBytes) + " is read";
        return ReadFault::TooLarge;
    }
    // Read to the end, not to the measured length: a file still being written is read as
    // far as it goes, but never past the limit. The one byte more shows a file that grew.
    const std::uintmax_t room = maxBytes + 1;
    std::string got(static_cast<std::size_t>(std::min<std::uintmax_t>(std::max<std::uintmax_t>(size, 4095) + 1, room)), '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == got.size()) {
            if (used > maxBytes) {
                why = "grew past " + sizeWords(maxBytes) + " while it was read";
                return ReadFault::TooLarge;
            }
            got.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(std::uintmax_t(used) * 2, room)));
        }
        const ssize_t n = ::read(f.fd, got.data() + used, got.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return ReadFault::CannotRead;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    got.resize(used);
    text = std::move(got);
    return ReadFault::None;
}

bool readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text, std::string& why) {
    const ReadFault fault = readFile(path, maxBytes, text, why);
    if (fault == ReadFault::CannotRead) why = "cannot be read: " + why;
    return fault == ReadFault::None;
}

bool mayWriteFile(const std::filesystem::path& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;  // a new file, or a fault the writer names
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) return true;
    why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    return false;
}

} // namespace tg
