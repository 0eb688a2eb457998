#pragma once
// Water over the terrains that have a water line: the sky mirrored in it, more the flatter one
// looks across it (Fresnel), the sun's glints on small moving ripples, and the lake bed showing
// through near the shore where one looks down into it.

#include "app/render/FrameContext.h"
#include "app/render/GpuMesh.h"
#include "app/render/Shader.h"

namespace tg {

class WaterPass {
public:
    bool init();
    void draw(const FrameContext& f);

private:
    Shader program_;
    GpuMesh quad_;
};

} // namespace tg
