#pragma once
// Files named on the command line or found in a scenes folder: read whole, without ever
// waiting on them. A FIFO would stall the game until something wrote to it and /dev/zero
// would be read until memory ran out, so only regular files are read, up to a size.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tg {

/// What kept a file from being read.
enum class ReadFault {
    None,
    CannotRead,  // the system refused (why: its words, "No such file or directory")
    WrongKind,   // a folder, FIFO, device or socket (why: "is not a regular file", "is a folder, not a file")
    TooLarge,    // more than the limit, or grew past it while read (why: "is 20 MiB; at most 16 MiB is read")
};

/// Reads the whole of a regular file of at most maxBytes into text, and tells what kept it
/// from being read (None when nothing did), with the reason in why, without the path.
ReadFault readFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text, std::string& why);

/// The same as a yes or no, for the callers that only tell the reason: why as above, the
/// system's words after "cannot be read: ".
bool readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text, std::string& why);

/// Whether a file may be written at path without waiting on it: it does not exist yet, or is
/// a regular file or a character device (/dev/null). A FIFO, socket or folder is refused,
/// with the reason in why.
bool mayWriteFile(const std::filesystem::path& path, std::string& why);

/// A size in the words of the reasons above: "16 MiB" from a whole number of MiB, else bytes.
std::string sizeWords(std::uintmax_t bytes);

} // namespace tg
