#pragma once
// Falling snow around the eye, while a Model of kind "snow" is out (a level's snowfall): soft
// flakes in a box that follows the eye (the model's size; its colour tints them), drifting
// with the wind and wobbling as they fall, wrapped round the box so the fall never ends, and
// fading toward the box's edge. They fall with game time, so they hang still while it stands.

#include "app/render/FrameContext.h"
#include "app/render/Shader.h"

namespace tg {

class SnowPass {
public:
    SnowPass() = default;
    ~SnowPass();
    SnowPass(const SnowPass&) = delete;
    SnowPass& operator=(const SnowPass&) = delete;

    bool init();
    void draw(const FrameContext& f);

private:
    void makeFlakes(int count);
    Shader program_;
    GLuint vao_ = 0, buffer_ = 0;
    int flakes_ = 0;
};

} // namespace tg
