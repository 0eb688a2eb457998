#pragma once
// What every pass of a frame is drawn with: the frame's picture of the scene, its quality
// level, the view's frustum and scale on screen, and the counters the frame fills in.

#include "app/render/QualityLevel.h"
#include "app/render/SceneView.h"
#include "platform/Math.h"

#include <array>
#include <cstddef>

namespace tg {

struct RenderStats {
    int drawCalls = 0;
    int modelsDrawn = 0;
    int modelsCulled = 0;
    int groundPieces = 0;  // pieces of terrain drawn
    long triangles = 0;
    int grassDrawn = 0;    // grass cards, flowers and bushes
    int treesDrawn = 0;    // whole trees
    int impostorsDrawn = 0;
    std::size_t meshBuilds = 0;
};

/// The six planes of a view, pointing inward.
struct Frustum {
    std::array<Vec4, 6> planes{};
    static Frustum of(const Mat4& viewProjection);
    bool sphereVisible(const Vec3& centre, float radius) const;
    bool boxVisible(const Vec3& lo, const Vec3& hi) const;
};

struct FrameContext {
    const WorldView& view;
    const QualityProfile& quality;
    Frustum frustum;
    Mat4 viewProjection{1.f};
    /// Pixels a one-metre thing covers one metre from the eye (height of the 3D view).
    float pixelsAtOne = 600.f;
    RenderStats& stats;
};

} // namespace tg
