#pragma once
// The sky, drawn last of the opaque world on the far plane, so only pixels nothing covered are
// shaded: zenith to horizon, the sun's disc and glow (wide and warm when it is low), and clouds
// drifting with the wind, lit from the sun's side. Below the horizon it is the haze's colour,
// so the ground's far edge melts into it.

#include "app/render/FrameContext.h"
#include "app/render/Shader.h"
#include "app/render/Texture.h"

#include <future>
#include <vector>

namespace tg {

class Bitmap;

class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    bool init();
    void draw(const FrameContext& f);

private:
    Shader program_;
    GLuint emptyVao_ = 0;
    Texture clouds_;
    bool cloudsReady_ = false;
    std::future<std::vector<Bitmap>> cloudsJob_;
};

} // namespace tg
