/*
 * Owns one OpenGL texture name and keeps its size beside it. An id of 0 stands for no picture: the
 * first upload makes the name, later ones refill it, and release() deletes it. A move hands the
 * name over and leaves 0 behind, so two objects don't delete the same texture. The uploads, bind
 * and the destruction of a filled texture need the GL context current on the calling thread.
 */
#include "app/render/Texture.h"

#include "app/render/Bitmap.h"

#include <utility>

namespace tg {

Texture::~Texture() { release(); }

Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this test a self-move would delete the very picture it should keep.
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

void Texture::release() {
    if (id_) glDeleteTextures(1, &id_);
    id_ = 0;
    width_ = height_ = 0;
}

void Texture::upload(int width, int height, Format format, const std::uint8_t* pixels, bool smooth) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows come tightly packed; at GL's default alignment of 4, a Coverage row 5 wide would be
    // read as 8 bytes and the picture would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::Coverage)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width_ = width;
    height_ = height;
}

void Texture::uploadMipmapped(const std::vector<Bitmap>& levels, bool repeat) {
    // An empty chain keeps the old picture; further down, size() - 1 would wrap and front() would
    // have nothing to return.
    if (levels.empty()) return;
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, GLint(i), GL_RGBA8, levels[i].width(), levels[i].height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[i].pixels().data());
    // A chain that stops before 1 x 1 counts as complete only with this limit; otherwise GL
    // expects the smaller levels too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size() - 1));
    // Nearest between levels, linear within one: on a software rasteriser a trilinear fetch costs
    // almost twice as much, and the levels of these pictures are close enough not to show seams.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    width_ = levels.front().width();
    height_ = levels.front().height();
}

// Leaves `unit` active, so a later bare glBindTexture lands on it as well.
void Texture::bind(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

} // namespace tg
