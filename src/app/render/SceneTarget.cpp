/*
 * Keeps a plain picture for later reading and, when several samples are asked for and granted, a
 * multisampled framebuffer that is drawn into first. A frame goes through resize(), bind(), the
 * drawing, then resolve(). A zero msFramebuffer_ means no multisampling: bind() then leads
 * straight to the plain picture and resolve() does nothing.
 */
#include "app/render/SceneTarget.h"

#include <string>

namespace tg {

SceneTarget::~SceneTarget() { releaseSamples(); }

// Zeroing the names lets this run again without deleting twice, and sends bind() back to the plain
// picture.
void SceneTarget::releaseSamples() {
    if (msFramebuffer_) glDeleteFramebuffers(1, &msFramebuffer_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
    if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
    msFramebuffer_ = msColor_ = msDepth_ = 0;
    samples_ = 0;
}

bool SceneTarget::resize(int width, int height, int samples) {
    if (!plain_.resize(width, height)) return false;
    if (samples <= 1) {
        releaseSamples();
        return true;
    }
    // The renderbuffer itself is asked for its size, since plain_ already has the new one and
    // cannot show a change.
    if (msFramebuffer_ && samples == samples_) {
        GLint w = 0, h = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
        if (w == width && h == height) return true;
    }
    releaseSamples();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Asking for 8 where the driver allows 4 gives 4.
    const int n = std::min(samples, int(most));
    if (n <= 1) return true;
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    // Still a success, as the plain picture is ready to draw into.
    if (!Gl::framebufferComplete("Multisampling x" + std::to_string(n), "; edges go unsmoothed")) {
        releaseSamples();
        return true;
    }
    samples_ = n;
    return true;
}

void SceneTarget::bind() const {
    if (msFramebuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
        glViewport(0, 0, plain_.width(), plain_.height());
    } else {
        plain_.bind();
    }
}

void SceneTarget::resolve() const {
    if (!msFramebuffer_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    plain_.bind();  // as the draw framebuffer
    // Set again in case plain_.bind() moved the read binding too.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    // Both rectangles match because a multisampled blit cannot scale; depth is not copied.
    glBlitFramebuffer(0, 0, plain_.width(), plain_.height(), 0, 0, plain_.width(), plain_.height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

} // namespace tg
