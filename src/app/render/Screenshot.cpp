/*
 * Reads the window's pixels back from GL, turns them into top-down RGB and hands them to the PNG
 * writer. capture() needs a current GL context with the frame still in the default framebuffer; it
 * leaves that framebuffer bound for reading.
 */
#include "app/render/Screenshot.h"

#include "app/render/Gl.h"
#include "platform/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>

namespace tg {

std::vector<std::uint8_t> Screenshot::capture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    // RGBA is the one read-back format every GL and GLES driver must give.
    std::vector<std::uint8_t> rgba(w * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed without padding, as the buffer has room for exactly four bytes a pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        // GL's rows run bottom up; files run top down.
        const std::uint8_t* from = &rgba[(h - 1 - y) * w * 4];
        std::uint8_t* to = &rgb[y * w * 3];
        // Copies red, green and blue and leaves alpha behind.
        for (std::size_t x = 0; x < w; ++x) std::copy_n(from + 4 * x, 3, to + 3 * x);
    }
    return rgb;
}

bool Screenshot::writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    // The signs are tested first, so a negative size never reaches the unsigned product.
    if (width <= 0 || height <= 0 || rgb.size() < std::size_t(width) * std::size_t(height) * 3) {
        Log::error("Screenshot " + path + " not written: no picture to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        Log::error("Screenshot " + path + " could not be written");
        return false;
    }
    return true;
}

bool Screenshot::save(const std::string& path, int width, int height) {
    // A capture of an empty window gives no pixels, which writePng() logs and refuses.
    return writePng(path, width, height, capture(width, height));
}

} // namespace tg
