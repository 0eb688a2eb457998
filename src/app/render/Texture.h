#pragma once
// A picture on the GPU: single-channel coverage (glyphs) or colour with alpha, with or
// without its mipmap levels.

#include "app/render/Gl.h"

#include <cstdint>
#include <vector>

namespace tg {

class Bitmap;

class Texture {
public:
    enum class Format { Coverage, Rgba };

    Texture() = default;
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Replaces the picture: `width` x `height`, rows top first, 1 or 4 bytes a pixel.
    void upload(int width, int height, Format format, const std::uint8_t* pixels, bool smooth = true);
    /// Replaces the picture with a chain of RGBA levels (full size first, each half the last),
    /// filtered between levels; `repeat` wraps it (ground detail, bark), else edges clamp.
    void uploadMipmapped(const std::vector<Bitmap>& levels, bool repeat);
    /// Binds it to texture unit `unit`.
    void bind(int unit = 0) const;
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace tg
