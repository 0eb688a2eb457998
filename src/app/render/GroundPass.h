#pragma once
// The ground: every terrain of the scene in square pieces, each drawn at the detail its cells
// need on screen (every sample near the eye, every 2nd, 4th or 8th farther off, with skirts
// over the seams), coloured from its baked colour map (covers, hollows, the hills' and trees'
// shade) and, near the eye, the fine detail of its grass, earth, rock and sand; lit by the sun
// and the sky, shaded by the shadow map near the eye, hazed with distance.
//
// The colour map is baked on a worker thread when a terrain first shows (and again when the
// sun changes); until it is ready the ground shows its covers' plain colours.

#include "app/render/FrameContext.h"
#include "app/render/GpuMesh.h"
#include "app/render/GroundSampler.h"
#include "app/render/ModelMeshes.h"
#include "app/render/Bitmap.h"
#include "app/render/Shader.h"
#include "app/render/TerrainBake.h"
#include "app/render/Texture.h"

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tg {

class Terrain;

class GroundPass {
public:
    GroundPass() = default;
    ~GroundPass();
    GroundPass(const GroundPass&) = delete;
    GroundPass& operator=(const GroundPass&) = delete;

    /// Builds the programs for `shadowTaps` (0: no shadow map) and starts painting the detail
    /// texture; false (logged) when a shader fails.
    bool init(int shadowTaps);
    /// Keeps the ground's meshes and maps in step with the scene's terrains: new terrains are
    /// meshed, their maps baked (again when the lighting's sun changes), gone ones dropped.
    void prepare(const FrameContext& f);
    void draw(const FrameContext& f);

    /// The ground painting of the first terrain (for grass and trees); nullptr when none.
    const GroundSampler* sampler() const;
    /// How much sun the baked map gives at world (x, z) on the first terrain, 0..1 (1 before
    /// it is baked or off the ground).
    float bakedSun(float x, float z) const;
    /// Bumped whenever a terrain's map is replaced (vegetation re-reads its shade then).
    int mapVersion() const { return mapVersion_; }

private:
    struct Piece {
        GpuMesh mesh;  // every level of detail, sharing the finest level's vertices
        std::array<TerrainPieceLevels::Run, 4> detail;  // every sample, every 2nd, 4th, 8th
        Vec3 min{0}, max{0};
    };
    struct Entry {
        std::uint64_t revision = 0;
        std::shared_ptr<const GroundSampler> sampler;
        std::vector<SnowPatch> snow;  // the snow the sampler was made with
        std::vector<Piece> pieces;
        Vec3 origin{0};
        float cell = 1.f;
        Texture map;
        bool mapReady = false;
        // The sun the full map gives (its alpha), a byte a texel, for shade look-ups on the
        // CPU: the colours live on the GPU only.
        std::vector<std::uint8_t> sunPixels;
        int sunSize = 0;
        std::uint64_t bakedFor = ~0ull;  // the light the map was baked for
        Vec3 bakedSun{0};
        int bakedSize = 0;
        std::future<std::vector<Bitmap>> baking;
        bool seen = false;
    };

    void build(Entry& e, const Terrain& terrain, const std::vector<SnowPatch>& snow);
    void startBake(Entry& e, const FrameContext& f);
    const Entry* first() const;

    Shader program_;
    Texture detail_;
    bool detailReady_ = false;
    std::future<std::vector<Bitmap>> detailJob_;
    Texture plain_;  // 1 x 1 white: the map before it is baked
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t firstId_ = 0;
    int mapVersion_ = 0;
};

} // namespace tg
