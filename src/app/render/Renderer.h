#pragma once
// Draws a frame of the running scene: reads it (collectWorld, UiLayout) and turns what it
// read into draw calls. It decides nothing about the game.
//
// The order of a frame:
//   sky        one full-screen triangle from the camera's view
//   world      terrain and its water, every model (culled to the view), the animals posed
//   in hand    the carried rifle, over the world, with its kick and flash after a shot
//   infrared   with the camera's colour curves on, the world was drawn off screen and goes
//              through the curves pass; warm surfaces glow
//   interface  canvases, overlay draws, crosshair or scope, mini-map, house ads
//
// Meshes are built once per model kind, variant, colour (and size where it shapes them), and
// once per terrain grid: nothing is rebuilt from frame to frame.

#include "app/render/BodyCooling.h"
#include "app/render/EffectsPass.h"
#include "app/render/GpuMesh.h"
#include "app/render/HitEffects.h"
#include "app/render/ModelMeshes.h"
#include "app/render/RenderTarget.h"
#include "app/render/RifleView.h"
#include "app/render/SceneView.h"
#include "app/render/Shader.h"
#include "app/render/SkinnedPass.h"
#include "app/render/Texture.h"
#include "app/render/UiLayout.h"
#include "app/render/UiRenderer.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tg {

class Engine;
struct AdScreen;

struct RenderStats {
    int drawCalls = 0;
    int modelsDrawn = 0;
    int modelsCulled = 0;
    int groundPieces = 0;  // pieces of terrain drawn
    std::size_t meshBuilds = 0;
};

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the programs and pictures; false (logged) when a shader does not build.
    bool init();
    /// Draws the frame on a window of `width` x `height` pixels, with `ads` on top.
    void draw(const Engine& engine, int width, int height, const AdScreen& ads);

    const WorldView& lastView() const { return view_; }
    const UiLayout& lastLayout() const { return layout_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct CachedMesh {
        GpuMesh gpu;
        Vec3 centre{0, 0, 0};
        float radius = 0.f;
    };
    /// A piece of a terrain at three levels of detail (every sample, every 2nd, every 4th).
    struct TerrainPieceGpu {
        std::array<CachedMesh, 3> detail;
        Vec3 min{0, 0, 0}, max{0, 0, 0};
    };
    struct TerrainEntry {
        std::uint64_t revision = 0;
        std::vector<TerrainPieceGpu> pieces;
        bool seen = false;
    };
    struct Frustum {
        std::array<Vec4, 6> planes;
        bool sphereVisible(const Vec3& c, float r) const;
    };
    struct Look {
        Vec3 zenith, horizon, sunColor, skyAmbient, groundAmbient;
        float fogDensity;
    };

    static CachedMesh upload(const Mesh& mesh);
    CachedMesh& modelMesh(const ModelDraw& d);
    Look lookFor(const WorldView& view) const;
    void setWorldUniforms(const WorldView& view, const Look& look, const Mat4& viewProjection);
    void drawMesh(const CachedMesh& m, const Mat4& world, const Vec4& tint, float heat, float emission);
    void drawSky(const WorldView& view, const Look& look, const Mat4& viewProjection);
    void drawTerrains(const WorldView& view, const Frustum& frustum);
    void drawWater(const WorldView& view, const Look& look, const Mat4& viewProjection);
    void drawModels(const WorldView& view, const Frustum& frustum, float pixelsPerUnitAtOne);
    /// The animals the models pass found in view, bent on the GPU.
    void drawBodies(const WorldView& view);
    void drawMarkers(const WorldView& view);
    void drawInHand(const WorldView& view, const Look& look);
    void postPass(const WorldView& view, int width, int height);

    Shader world_, sky_, post_;
    GLuint emptyVao_ = 0;
    MeshCache<CachedMesh> models_;
    std::unordered_map<std::uint64_t, TerrainEntry> terrains_;  // by terrain object
    CachedMesh water_;
    struct WorldLocations {
        GLint model = -1, normal = -1, tint = -1, heat = -1, emission = -1;
    } loc_;
    std::vector<RifleView::Piece> rifle_;
    struct BodyDraw {
        const ModelDraw* draw;
        AnimalBody::Detail detail;
    };
    std::vector<BodyDraw> bodies_;  // this frame's animals in view, kept for its room
    SkinnedPass skinned_;
    HitEffects hits_;
    BodyCooling cooling_;
    EffectsPass effects_;
    RenderTarget target_;
    Texture curves_;
    std::vector<float> curvesBaked_;  // the curve points the texture holds
    UiRenderer ui_;
    WorldView view_;
    UiLayout layout_;
    RenderStats stats_;
    int shotsSeen_ = -1;
    double shotTime_ = -1e9;  // unscaled seconds of the last shot of the viewer's gun
    double now_ = 0;
};

} // namespace tg
