/*
 * Owns a framebuffer with a colour texture and a depth renderbuffer, made by resize() and freed by
 * release(). A successful resize() must come before bind(), and both need the GL context current,
 * as does destruction.
 */
#include "app/render/RenderTarget.h"

#include <string>

namespace tg {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release() harmless and force the next resize() to build afresh.
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // An unchanged size keeps the buffers and binds nothing, so callers still need bind().
    if (framebuffer_ && width == width_ && height == height_) return true;
    release();
    color_ = Gl::makeTargetTexture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (!Gl::framebufferComplete("Off-screen picture of " + std::to_string(width) + "x" + std::to_string(height), "")) {
        release();
        return false;
    }
    // The size is recorded only once the framebuffer is complete; after a failure it stays 0 x 0
    // and the next call tries again.
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::bindScreen(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

} // namespace tg
