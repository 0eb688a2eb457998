#pragma once
// The scene's models: everything with a Model that no other pass draws (trees have their own,
// so has falling snow), the animals' bodies bent by their skeletons' poses, the heart and brain
// markers that show through their own animal, and the rifle in the viewer's hands with its
// kick and muzzle flash. Lit like the ground: sun (through the shadow map near the eye, the
// ground's baked shade beyond), sky and ground light, haze; alpha carries warmth for infrared.

#include "app/render/FrameContext.h"
#include "app/render/GpuMesh.h"
#include "app/render/ModelMeshes.h"
#include "app/render/RifleView.h"
#include "app/render/Shader.h"
#include "app/render/SkinnedPass.h"

#include <array>
#include <span>
#include <vector>

namespace tg {

class GroundPass;

class ModelPass {
public:
    bool init(int shadowTaps);

    /// Whether this pass draws `d` (trees and snow belong to their own passes).
    static bool draws(const ModelDraw& d);
    /// The world's models and animals, culled to the view and dropped when smaller than a pixel.
    void draw(const FrameContext& f, const GroundPass& ground);
    /// Markers last of the opaque world: moved toward the eye by about a body's width and shrunk
    /// to keep their size, they show through their own animal but not through a hill in front.
    void drawMarkers(const FrameContext& f, const GroundPass& ground);
    /// The carried rifle, drawn first and in front of everything (its own slice of depth), kicked
    /// back for a moment `sinceShot` seconds after a shot, with a flash at the muzzle.
    void drawInHand(const FrameContext& f, double sinceShot);
    /// Whether the view holds anything in hand.
    static bool anyInHand(const WorldView& v);
    /// Shadow casters near the eye into the shadow map: animals, rocks, the jeep, gates.
    void drawDepth(const FrameContext& f, const Mat4& lightViewProjection, float reach);
    /// Whether anything drawDepth() would draw stands within `reach` of the eye.
    static bool castsShadow(const WorldView& view, float reach);

private:
    struct CachedMesh {
        GpuMesh gpu;
        Vec3 centre{0, 0, 0};
        float radius = 0.f;
    };
    static CachedMesh upload(const Mesh& mesh);
    CachedMesh& modelMesh(const ModelDraw& d, RenderStats& stats);
    /// The matrices that bend `d`'s body into its pose this frame (kept until the next call).
    std::span<const Mat4> skinOf(const WorldView& v, const ModelDraw& d);
    /// The animals draw() found in view, bent on the GPU.
    void drawBodies(const FrameContext& f);
    void drawMesh(const Shader& s, const CachedMesh& m, const Mat4& world, const Vec4& tint, float heat, float emission,
                  float bakedSun, RenderStats& stats) const;

    Shader lit_, litSkinned_, depth_, depthSkinned_;
    MeshCache<CachedMesh> models_;
    struct BodyDraw {
        const ModelDraw* draw;
        AnimalBody::Detail detail;
        float bakedSun;
    };
    std::vector<BodyDraw> bodies_;  // this frame's animals in view, kept for its room
    std::array<Mat4, SkinMesh::kMaxBones> skin_{};
    SkinnedPass skinned_;
    std::vector<RifleView::Piece> rifle_;
};

} // namespace tg
