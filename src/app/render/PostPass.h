#pragma once
// Puts the 3D view drawn off screen onto the window: scaled up from the render scale's
// fraction, smoothed along edges where the quality level asks for the edge filter and there
// is no multisampling, and through the camera's colour curves while infrared is on (warm
// surfaces, carried in the picture's alpha, glow).

#include "app/render/Shader.h"
#include "app/render/Texture.h"

#include <array>
#include <vector>

namespace tg {

class ColorCurves;

class PostPass {
public:
    PostPass() = default;
    ~PostPass();
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    bool init();
    /// Draws `scene` (`sceneWidth` x `sceneHeight`) over the window's `width` x `height`.
    void draw(GLuint scene, int sceneWidth, int sceneHeight, int width, int height, const ColorCurves* curves,
              bool edgeFilter);

private:
    /// The program for one choice of filter and curves, built the first time it is wanted;
    /// nothing once a build has failed (logged).
    Shader* program(bool edgeFilter, bool curves);
    std::array<Shader, 4> programs_;
    bool failed_ = false;
    GLuint emptyVao_ = 0;
    Texture curves_;
    std::vector<float> curvesBaked_;  // the curve points the texture holds
};

} // namespace tg
