#pragma once
// Files named on the command line or found in a scenes folder: read whole, without ever
// waiting on them. A FIFO would stall the game until something wrote to it and /dev/zero
// would be read until memory ran out, so only regular files are read, up to a size.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tg {

/// Reads the whole of a regular file of at most maxBytes into text. On failure returns
/// false and sets why to the reason, without the path ("is not a regular file", "is 20 MiB;
/// at most 16 MiB is read", "cannot be read: No such file or directory").
bool readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text, std::string& why);

/// Whether a file may be written at path without waiting on it: it does not exist yet, or is
/// a regular file or a character device (/dev/null). A FIFO, socket or folder is refused,
/// with the reason in why.
bool mayWriteFile(const std::filesystem::path& path, std::string& why);

/// A size in the words of the reasons above: "16 MiB" from a whole number of MiB, else bytes.
std::string sizeWords(std::uintmax_t bytes);

} // namespace tg
