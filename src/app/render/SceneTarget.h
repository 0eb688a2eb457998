#pragma once
// Where the 3D view is drawn when it cannot go straight to the window: at a fraction of the
// window's size (the render scale), with several samples a pixel (multisampling), or for a
// pass over the finished picture (infrared's colour curves, the edge filter). Multisampled
// pictures are resolved into a plain one, which the present pass scales up to the window.

#include "app/render/RenderTarget.h"

namespace tg {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Makes (or remakes on a change) the buffers; false, logged, when the driver refuses
    /// them (then multisampling is dropped before giving up).
    bool resize(int width, int height, int samples);
    /// Draws into the target from now on.
    void bind() const;
    /// Resolves the samples (when multisampled) into the picture presentTexture() reads.
    void resolve() const;
    GLuint presentTexture() const { return plain_.colorTexture(); }
    int width() const { return plain_.width(); }
    int height() const { return plain_.height(); }
    int samples() const { return samples_; }

private:
    void releaseSamples();
    RenderTarget plain_;
    GLuint msFramebuffer_ = 0, msColor_ = 0, msDepth_ = 0;
    int samples_ = 0;
};

} // namespace tg
