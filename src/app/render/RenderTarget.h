#pragma once
// An off-screen picture: a colour texture (RGBA8) and a depth buffer, which the world is
// drawn into before the colour-curves pass copies it to the screen.

#include "app/render/Gl.h"

namespace tg {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Makes (or remakes, when the size changed) the buffers; false, logged, when the driver
    /// refuses the combination.
    bool resize(int width, int height);
    /// Draws into this target from now on, over its whole area.
    void bind() const;
    /// Draws into the window again, over `width` x `height`.
    static void bindScreen(int width, int height);
    GLuint colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace tg
