#pragma once
// Draws a frame of the running scene: reads it (collectWorld, UiLayout) and turns what it
// read into draw calls. It decides nothing about the game.
//
// The passes of a frame, in order:
//   prepare    ground meshes and baked maps, grass around the eye, trees near and far
//   shadow     the sun's depth picture of what stands near the eye (ShadowMap), redrawn every
//              frame or every other one by the quality level
//   scope      through the scope only the lens's square is drawn: the surround covers the rest
//   in hand    the carried rifle first, in a slice of depth of its own, so the world behind it
//              costs nothing and never pokes through it (ModelPass)
//   world      models and animals (ModelPass), trees (TreePass), grass, flowers and bushes
//              (VegetationPass), then the ground they stand on (GroundPass), the markers that
//              show through their animals, the sky on the far plane (SkyPass), water
//              (WaterPass), hit effects and tracers (EffectsPass), falling snow (SnowPass)
//   present    when the view was drawn off screen (render scale, multisampling, the edge
//              filter, infrared): scaled to the window through the colour curves (PostPass)
//   interface  canvases, overlay draws, crosshair or scope, mini-map, house ads, always at
//              the window's full resolution (UiRenderer)
//
// Every lit program shares the frame's block (FrameUniforms): the camera, the sun and sky of
// SceneLighting, the haze, the grade and the wind. Lighting is linear and finished per pixel
// (tone curve, gamma, grade), so the world needs no extra pass when drawn straight to the window.

#include "app/core/PictureParts.h"
#include "app/render/BodyCooling.h"
#include "app/render/EffectsPass.h"
#include "app/render/FrameContext.h"
#include "app/render/FrameUniforms.h"
#include "app/render/GroundPass.h"
#include "app/render/HitEffects.h"
#include "app/render/ModelPass.h"
#include "app/render/PostPass.h"
#include "app/render/QualityLevel.h"
#include "app/render/RenderScale.h"
#include "app/render/SceneTarget.h"
#include "app/render/SceneView.h"
#include "app/render/ShadowMap.h"
#include "app/render/SkyPass.h"
#include "app/render/SnowPass.h"
#include "app/render/TreePass.h"
#include "app/render/UiLayout.h"
#include "app/render/UiRenderer.h"
#include "app/render/VegetationPass.h"
#include "app/render/WaterPass.h"

#include <optional>

namespace tg {

class Engine;
struct AdScreen;

/// How the program asks the picture to be drawn (the command line's choices).
struct RenderOptions {
    /// A level for this run; without one the stored setting decides (medium when unset).
    std::optional<Quality> quality;
    RenderScale scale = RenderScale::fixed(1.f);
    /// False when the first scene draws only the interface (the splash): init() then builds
    /// the interface alone, and the world's programs follow a pass a frame (warmUp()), or all
    /// at once in the first frame that has a camera, whichever comes first.
    bool worldAtStart = true;
    /// Parts not drawn, to measure what each costs (the player never leaves any out).
    PictureParts leftOut;
};

class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the programs and pictures; false (logged) when a shader does not build.
    bool init(const RenderOptions& options = {});
    /// Builds the next of the world's passes not built yet, if any: called between frames
    /// while the first scene draws no world, so the first world frame compiles nothing.
    /// False (logged) when a shader does not build.
    bool warmUp();
    /// True once every pass of the world is built.
    bool worldReady() const { return worldBuilt_ == kWorldSteps; }
    /// Draws the frame on a window of `width` x `height` pixels, with `ads` on top.
    void draw(const Engine& engine, int width, int height, const AdScreen& ads);
    /// How long the last whole frame took (the automatic render scale follows it).
    void frameTook(double seconds) { options_.scale.frameTook(seconds); }

    const WorldView& lastView() const { return view_; }
    const UiLayout& lastLayout() const { return layout_; }
    const RenderStats& stats() const { return stats_; }
    /// The level the last frame was drawn at, and its knobs.
    const QualityProfile& quality() const { return profile_; }
    const RenderScale& scale() const { return options_.scale; }

private:
    bool shows(PicturePart p) const { return !options_.leftOut.leftOut(p); }
    /// The level for this frame: the run's own, else the stored setting.
    Quality wantedQuality(const Engine& engine);
    bool applyQuality(Quality q);
    /// Builds the world's pass number `step` (0 .. kWorldSteps - 1).
    bool buildWorldStep(int step);
    /// Builds every world pass still missing.
    bool buildWorld();
    FrameContext context(int viewWidth, int viewHeight);
    /// Meshes, maps and shadows for the frame, before its picture is bound.
    void prepareWorld(FrameContext& f);
    void renderShadows(FrameContext& f, FrameUniforms::Block& block);
    void drawWorld(FrameContext& f);

    static constexpr int kWorldSteps = 4;
    RenderOptions options_;
    int worldBuilt_ = 0;  // world passes built so far, in buildWorldStep's order
    bool worldFailed_ = false;
    QualityProfile profile_;
    bool profileSet_ = false;
    bool storedQualityWarned_ = false;
    FrameUniforms uniforms_;
    ShadowMap shadow_;
    GroundPass ground_;
    ModelPass models_;
    VegetationPass vegetation_;
    TreePass trees_;
    SkyPass sky_;
    WaterPass water_;
    SnowPass snow_;
    HitEffects hits_;
    BodyCooling cooling_;
    EffectsPass effects_;
    PostPass post_;
    SceneTarget target_;
    UiRenderer ui_;
    WorldView view_;
    UiLayout layout_;
    RenderStats stats_;
    /// An age that makes the next frame with casters draw the shadow map.
    static constexpr int kShadowDue = 1 << 20;
    int shadowAge_ = kShadowDue;  // frames since the shadow map was drawn
    Quality shadowFor_ = Quality::Medium;
    Vec3 shadowSun_{0.f}, shadowEye_{0.f};
    int shotsSeen_ = -1;
    double shotTime_ = -1e9;  // unscaled seconds of the last shot of the viewer's gun
    double now_ = 0;
};

} // namespace tg
