#pragma once
// Water over the terrains that have a water line: the sky mirrored in it, more the flatter one
// looks across it (Fresnel), the sun's glints on small moving ripples, and the lake bed showing
// through near the shore where one looks down into it.

#include "app/render/FrameContext.h"
#include "app/render/GpuMesh.h"
#include "app/render/Mesh.h"
#include "app/render/Shader.h"

#include <cstdint>
#include <unordered_map>

namespace tg {

class Terrain;

class WaterPass {
public:
    bool init();
    void draw(const FrameContext& f);

    /// The water of `terrain`, in its own [0, 1] square (x and z, y 0): a grid of `cells` a
    /// side, keeping only the cells where some ground lies below the water line (`level`, in
    /// the terrain's own heights), so a lake in one corner does not make the rasteriser walk
    /// the whole plain.
    static Mesh surface(const Terrain& terrain, float level, int cells);

private:
    struct Surface {
        GpuMesh mesh;
        std::uint64_t revision = ~0ull;
        float level = 0.f;
        bool seen = false;
    };
    Shader program_;
    std::unordered_map<std::uint64_t, Surface> surfaces_;  // by the terrain's object
};

} // namespace tg
