#pragma once
// Pictures of what is on screen, written as PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class Screenshot {
public:
    /// Reads the window's picture (the default framebuffer, `width` x `height`) as RGB rows,
    /// top row first.
    static std::vector<std::uint8_t> capture(int width, int height);
    /// Writes RGB rows (top row first) to a PNG file; false, with a log line, on failure.
    static bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
    /// capture() and writePng() in one.
    static bool save(const std::string& path, int width, int height);
};

} // namespace tg
