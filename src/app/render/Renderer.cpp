#include "app/render/Renderer.h"

#include "app/render/ScopeOverlay.h"
#include "app/window/HouseAds.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/QualityChoice.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

/// The slice of depth the rifle in hand is drawn in, in front of the whole world.
constexpr float kHandDepth = 0.01f;

} // namespace

bool Renderer::init(const RenderOptions& options) {
    options_ = options;
    worldBuilt_ = 0;
    worldFailed_ = false;
    profileSet_ = false;
    if (!ui_.init()) return false;
    if (options_.worldAtStart && !buildWorld()) return false;
    return Gl::check("renderer set-up");
}

bool Renderer::buildWorldStep(int step) {
    switch (step) {
    case 0: return sky_.init();
    case 1: return water_.init() && snow_.init();
    case 2: return effects_.init() && post_.init();
    // The quality level's programs: ground, models, grass and trees, with their shadow taps.
    default: return applyQuality(options_.quality.value_or(Quality::Medium));
    }
}

bool Renderer::buildWorld() {
    while (!worldReady())
        if (!warmUp()) return false;
    return true;
}

bool Renderer::warmUp() {
    if (worldFailed_) return false;
    if (worldReady()) return true;
    if (!buildWorldStep(worldBuilt_)) {
        worldFailed_ = true;
        return false;
    }
    ++worldBuilt_;
    return true;
}

bool Renderer::applyQuality(Quality q) {
    if (profileSet_ && profile_.level == q) return true;
    const QualityProfile p = QualityProfile::of(q);
    const int taps = p.shadowMapSize > 0 ? p.shadowTaps : 0;
    if (!ground_.init(taps) || !models_.init(taps) || !vegetation_.init(taps) || !trees_.init(taps)) return false;
    profile_ = p;
    profileSet_ = true;
    if (p.shadowMapSize > 0) shadow_.resize(p.shadowMapSize);
    shadowAge_ = kShadowDue;
    Log::info(std::string("Picture quality ") + qualityName(q) + ", render scale " + options_.scale.describe());
    return true;
}

Quality Renderer::wantedQuality(const Engine& engine) {
    if (options_.quality) return *options_.quality;
    const int stored = engine.settings().getInt(QualityChoice::kKey, int(Quality::Medium));
    if (auto q = qualityFromStored(stored)) return *q;
    if (!storedQualityWarned_) {
        Log::error("Stored setting " + std::string(QualityChoice::kKey) + " = " + std::to_string(stored) +
                   " is not a picture quality (0 low, 1 medium, 2 high); medium is used");
        storedQualityWarned_ = true;
    }
    return Quality::Medium;
}

void Renderer::renderShadows(FrameContext& f, FrameUniforms::Block& block) {
    block.sunDir.w = 0.f;
    if (profile_.shadowMapSize <= 0 || !shadow_.ready() || f.view.light.towardSun.y <= 0.02f ||
        !shows(PicturePart::Shadows))
        return;
    const float reach = profile_.shadowDistance;
    // With nothing near enough to cast into the map, the map would be empty and every look-up
    // in it lit: no map is drawn and nothing reads it, the same picture for less. The first
    // caster to come near draws it at once.
    if (!ModelPass::castsShadow(f.view, reach) && !trees_.castsShadow()) {
        shadowAge_ = kShadowDue;
        return;
    }
    // Where the level allows, the map is redrawn every few frames only: between redraws the
    // last picture and the matrix it was drawn with still hold, as the map reaches well past
    // what a frame's walk or turn brings into view; moving casters' shadows trail by a frame.
    const bool due = ++shadowAge_ >= profile_.shadowEvery || shadowFor_ != profile_.level ||
                     glm::length(shadowSun_ - f.view.light.towardSun) > 1e-3f ||
                     glm::length(shadowEye_ - f.view.eye) > reach * 0.1f;
    if (due) {
        const Mat4 light = shadow_.begin(f.view.eye, forwardOf(f.view.rotation), f.view.light.towardSun, reach);
        models_.drawDepth(f, light, reach);
        trees_.drawDepth(f, light, reach);
        shadow_.end();
        shadowAge_ = 0;
        shadowFor_ = profile_.level;
        shadowSun_ = f.view.light.towardSun;
        shadowEye_ = f.view.eye;
    }
    block.shadowMatrix = shadow_.receiverMatrix();
    block.sunDir.w = reach;
    block.grade.w = 1.f / float(shadow_.size());
}

FrameContext Renderer::context(int, int vh) {
    const Mat4 vp = view_.projection * view_.view;
    // Pixels covered by one unit at distance one: a view 1080 high with a 60 degree field gives
    // 540 / 0.577, about 935. Dividing by distance gives a size on screen.
    return FrameContext{view_, profile_, Frustum::of(vp), vp,
                        float(vh) * 0.5f / std::tan(glm::radians(view_.fieldOfView) * 0.5f), stats_};
}

void Renderer::prepareWorld(FrameContext& f) {
    ground_.prepare(f);
    vegetation_.prepare(f, ground_);
    trees_.prepare(f, ground_);
    FrameUniforms::Block block = uniforms_.block();
    block.viewProjection = f.viewProjection;
    block.eye = Vec4(view_.eye, float(view_.time));
    FrameUniforms::setLighting(block, view_.light);
    block.wind.w = float(view_.unscaledTime);
    block.tint.w = 1.f;
    uniforms_.upload(block);  // the shadow pass's casters sway with the same wind
    renderShadows(f, block);
    uniforms_.upload(block);
    if (block.sunDir.w > 0.f) shadow_.bind(ShadowMap::kUnit);
}

void Renderer::drawWorld(FrameContext& f) {
    // The world is opaque: its alpha carries warmth for the infrared pass, not coverage.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the engine's axes into OpenGL's: fronts arrive wound clockwise.
    glFrontFace(GL_CW);
    glDepthRangef(0.f, kHandDepth);
    if (shows(PicturePart::Hand)) models_.drawInHand(f, now_ - shotTime_);
    glDepthRangef(kHandDepth, 1.f);
    if (shows(PicturePart::Models)) models_.draw(f, ground_);
    if (shows(PicturePart::Trees)) trees_.draw(f);
    if (shows(PicturePart::Grass)) vegetation_.draw(f);
    if (shows(PicturePart::Ground)) ground_.draw(f);
    if (shows(PicturePart::Models)) models_.drawMarkers(f, ground_);
    if (shows(PicturePart::Sky)) sky_.draw(f);
    if (shows(PicturePart::Water)) water_.draw(f);
    hits_.update(view_);
    const Lighting& l = view_.light;
    if (shows(PicturePart::Effects))
        effects_.draw(hits_.sprites(), f.viewProjection, view_.eye, view_.rotation,
                      glm::sqrt(l.skyAmbient + l.sun * (0.85f * std::max(l.towardSun.y, 0.f))) * 0.8f);
    if (shows(PicturePart::Snow)) snow_.draw(f);
    glDepthRangef(0.f, 1.f);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::draw(const Engine& engine, int width, int height, const AdScreen& ads) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    stats_ = {};
    now_ = engine.time().unscaledTime;
    collectWorld(engine, float(width) / float(height), view_);
    // A world pass that does not build (logged) leaves the world undrawn, not the interface.
    const bool world = view_.hasCamera && buildWorld();
    if (worldReady()) applyQuality(wantedQuality(engine));
    cooling_.apply(view_);
    layout_.build(engine, width, height);
    if (view_.shotsFired != shotsSeen_) {
        if (shotsSeen_ >= 0 && view_.shotsFired > shotsSeen_) shotTime_ = now_;
        shotsSeen_ = view_.shotsFired;
    }

    const float scale = options_.scale.current();
    const int vw = std::max(1, int(std::lround(float(width) * scale)));
    const int vh = std::max(1, int(std::lround(float(height) * scale)));
    const bool edge = profile_.edgeFilter && profile_.msaaSamples <= 1;
    const bool offscreen =
        world && (vw != width || vh != height || profile_.msaaSamples > 1 || view_.infrared || edge);
    const bool drawn = offscreen && target_.resize(vw, vh, profile_.msaaSamples);
    if (world) {
        FrameContext f = context(drawn ? vw : width, drawn ? vh : height);
        prepareWorld(f);
        if (drawn) target_.bind();
        else RenderTarget::bindScreen(width, height);
        // Through the scope only the lens's square is seen (its surround is opaque): the world
        // is not drawn under the surround.
        if (view_.scope) {
            const ScreenRect lens = ScopeOverlay::layout(view_, width, height, 1.f).lens;
            const float kx = float(drawn ? vw : width) / float(width), ky = float(drawn ? vh : height) / float(height);
            const int x0 = int(std::floor(lens.x * kx)), y0 = int(std::floor(lens.y * ky));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, int(std::ceil((lens.x + lens.w) * kx)) - x0, int(std::ceil((lens.y + lens.h) * ky)) - y0);
        }
        glDepthMask(GL_TRUE);
        glClearColor(0.03f, 0.04f, 0.03f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawWorld(f);
        glDisable(GL_SCISSOR_TEST);
        if (drawn) {
            target_.resolve();
            post_.draw(target_.presentTexture(), target_.width(), target_.height(), width, height, view_.infrared, edge);
        }
    } else {
        RenderTarget::bindScreen(width, height);
        glClearColor(0.03f, 0.04f, 0.03f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (!shows(PicturePart::Interface)) {
        Gl::check("frame");
        return;
    }
    ui_.begin(width, height);
    if (view_.hasCamera) {
        if (view_.scope) ui_.scope(view_);
        if (view_.crosshair) ui_.crosshair();
        if (view_.hasPlayer && view_.timeScale > 0.f && (view_.crosshair || view_.scope)) ui_.miniMap(view_);
    }
    // The hurt flash belongs to the world seen: the interface and its panels stay readable over it.
    ui_.overlays(engine.overlay());
    ui_.canvases(layout_);
    ui_.ads(ads);
    ui_.notices(engine.notices());
    ui_.end();
    Gl::check("frame");
}

} // namespace tg
