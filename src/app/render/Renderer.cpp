#include "app/render/Renderer.h"

#include "app/render/CurveTable.h"
#include "app/render/RifleView.h"
#include "app/render/Shaders.h"
#include "app/render/ThermalLook.h"
#include "app/window/HouseAds.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Terrain.h"
#include "platform/render/ColorCurves.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

/// Cells along a side of one piece of ground.
constexpr int kTerrainPieceCells = 32;
/// Ground nearer than this (metres, shrunk by the zoom) keeps every sample; nearer than the
/// next, every second.
constexpr float kFullDetailWithin = 180.f;
constexpr float kHalfDetailWithin = 420.f;

/// How far toward the eye a marker inside an animal is drawn, so its body does not hide it.
constexpr float kMarkerLift = 0.7f;

/// The shot's kick: sharp, gone within a few tenths of a second.
float kickAt(double sinceShot) { return sinceShot < 0 || sinceShot > 0.6 ? 0.f : float(std::exp(-sinceShot * 12.0)); }

} // namespace

Renderer::~Renderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool Renderer::init() {
    if (!world_.build("world", shaders::kWorldVertex, shaders::kWorldFragment)) return false;
    if (!sky_.build("sky", shaders::kSkyVertex, shaders::kSkyRayFragment)) return false;
    if (!post_.build("post", shaders::kFullscreenVertex, shaders::kPostFragment)) return false;
    if (!effects_.init() || !skinned_.init(shaders::kWorldFragment)) return false;
    if (!ui_.init()) return false;
    loc_ = {world_.location("uModel"), world_.location("uNormalMatrix"), world_.location("uTint"),
            world_.location("uHeat"), world_.location("uEmission")};
    glGenVertexArrays(1, &emptyVao_);
    Mesh water;
    water.addQuad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0.16f, 0.32f, 0.36f, 1.f});
    water_ = upload(water);
    const auto identity = CurveTable::identity();
    curves_.upload(CurveTable::kSteps, 1, Texture::Format::Rgba, identity.data());
    return Gl::check("renderer set-up");
}

bool Renderer::Frustum::sphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

Renderer::CachedMesh Renderer::upload(const Mesh& mesh) {
    CachedMesh m;
    m.gpu.upload(mesh);
    const Mesh::Bounds b = mesh.bounds();
    m.centre = (b.min + b.max) * 0.5f;
    m.radius = glm::length(b.max - b.min) * 0.5f;
    return m;
}

Renderer::CachedMesh& Renderer::modelMesh(const ModelDraw& d) {
    return models_.get(d.key, [&] { return upload(buildModelMesh(d.recipe)); });
}

Renderer::Look Renderer::lookFor(const WorldView& v) const {
    if (v.snowing)
        return {{0.52f, 0.58f, 0.66f}, {0.82f, 0.84f, 0.87f}, {0.75f, 0.75f, 0.78f}, {0.55f, 0.57f, 0.62f},
                {0.35f, 0.35f, 0.37f}, 0.0032f};
    return {{0.22f, 0.43f, 0.76f}, {0.74f, 0.80f, 0.84f}, {1.0f, 0.93f, 0.8f}, {0.42f, 0.48f, 0.56f},
            {0.26f, 0.23f, 0.18f}, 0.0021f};
}

void Renderer::setWorldUniforms(const WorldView& v, const Look& look, const Mat4& vp) {
    for (const Shader* s : {&skinned_.shader(), static_cast<const Shader*>(&world_)}) {  // the world's stays in use
        s->use();
        s->set("uViewProjection", vp);
        s->set("uSunDirection", glm::normalize(v.sunDirection));
        s->set("uSunColor", look.sunColor);
        s->set("uSkyAmbient", look.skyAmbient);
        s->set("uGroundAmbient", look.groundAmbient);
        s->set("uCameraPosition", v.eye);
        s->set("uFogColor", look.horizon);
        s->set("uFogDensity", look.fogDensity);
    }
}

void Renderer::drawMesh(const CachedMesh& m, const Mat4& world, const Vec4& tint, float heat, float emission) {
    if (m.gpu.empty()) return;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    glUniformMatrix4fv(loc_.model, 1, GL_FALSE, &world[0][0]);
    glUniformMatrix3fv(loc_.normal, 1, GL_FALSE, &normal[0][0]);
    glUniform4f(loc_.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(loc_.heat, heat);
    glUniform1f(loc_.emission, emission);
    m.gpu.draw();
    ++stats_.drawCalls;
}

void Renderer::drawSky(const WorldView& v, const Look& look, const Mat4& vp) {
    // Last of the opaque world, on the far plane: only the pixels left uncovered are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    sky_.set("uInverseViewProjection", glm::inverse(vp));
    sky_.set("uCameraPosition", v.eye);
    sky_.set("uZenithColor", look.zenith);
    sky_.set("uHorizonColor", look.horizon);
    sky_.set("uSunDirection", glm::normalize(v.sunDirection));
    sky_.set("uSunColor", look.sunColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
}

void Renderer::drawTerrains(const WorldView& v, const Frustum& frustum) {
    for (auto& [id, entry] : terrains_) entry.seen = false;
    // Detail falls off with how large the ground looks: its distance, shrunk by the zoom.
    const float zoom = std::clamp(v.fieldOfView / 60.f, 0.05f, 2.f);
    for (const TerrainDraw& t : v.terrains) {
        const Terrain& terrain = *t.terrain;
        auto [it, fresh] = terrains_.try_emplace(terrain.object().id());
        TerrainEntry& e = it->second;
        if (fresh || e.revision != terrain.revision()) {
            const TerrainColors colors = terrainColorsFor(terrain);
            e.pieces.clear();
            for (int level = 0; level < 3; ++level) {
                std::vector<TerrainPiece> pieces = terrainPieces(terrain, colors, kTerrainPieceCells, 1 << level);
                if (e.pieces.size() < pieces.size()) e.pieces.resize(pieces.size());
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    e.pieces[i].detail[std::size_t(level)] = upload(pieces[i].mesh);
                    if (level == 0) {
                        e.pieces[i].min = pieces[i].min;
                        e.pieces[i].max = pieces[i].max;
                    }
                }
            }
            e.revision = terrain.revision();
            ++stats_.meshBuilds;
        }
        e.seen = true;
        const Mat4 at = glm::translate(Mat4(1.f), t.origin);
        for (const TerrainPieceGpu& p : e.pieces) {
            const Vec3 lo = p.min + t.origin, hi = p.max + t.origin;
            const Vec3 centre = (lo + hi) * 0.5f;
            if (!frustum.sphereVisible(centre, glm::length(hi - lo) * 0.5f)) continue;
            const float distance = glm::length(glm::max(glm::max(lo - v.eye, v.eye - hi), Vec3(0))) * zoom;
            const std::size_t level = distance < kFullDetailWithin ? 0 : distance < kHalfDetailWithin ? 1 : 2;
            drawMesh(p.detail[level], at, Vec4(1.f), ThermalLook::kGround, 0.f);
            ++stats_.groundPieces;
        }
    }
    // A terrain that left the scene takes its meshes with it.
    std::erase_if(terrains_, [](const auto& kv) { return !kv.second.seen; });
}

void Renderer::drawWater(const WorldView& v, const Look&, const Mat4&) {
    bool any = false;
    for (const TerrainDraw& t : v.terrains) any = any || t.terrain->waterLevel > -999.f;
    if (!any) return;
    // See-through water over the ground below it; the picture's alpha (warmth) is kept.
    glEnable(GL_BLEND);
    glBlendColor(0, 0, 0, 0.78f);
    glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ZERO, GL_ONE);
    glDisable(GL_CULL_FACE);
    for (const TerrainDraw& t : v.terrains) {
        const Terrain& terrain = *t.terrain;
        if (terrain.waterLevel <= -999.f || terrain.waterLevel < terrain.minHeight() + t.origin.y) continue;
        const Mat4 m = glm::scale(glm::translate(Mat4(1.f), Vec3(t.origin.x, terrain.waterLevel, t.origin.z)),
                                  Vec3(terrain.extentX(), 1.f, terrain.extentZ()));
        drawMesh(water_, m, Vec4(1.f), 0.f, 0.25f);
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void Renderer::drawModels(const WorldView& v, const Frustum& frustum, float pixelsAtOne) {
    for (const ModelDraw& d : v.models) {
        if (d.inHand || d.seenThrough) continue;
        if (d.animal) {
            const Vec3 at(d.world[3]);
            const float reach = 2.5f * maxScale(d.world);
            const float dist = std::max(glm::length(at - v.eye), 0.01f);
            if (!frustum.sphereVisible(at, reach) || reach * pixelsAtOne / dist < 0.6f) {
                ++stats_.modelsCulled;
                continue;
            }
            bodies_.push_back({&d, AnimalBody::detailFor(reach * pixelsAtOne / dist)});
            ++stats_.modelsDrawn;
            continue;
        }
        const std::size_t before = models_.builds();
        CachedMesh& m = modelMesh(d);
        stats_.meshBuilds += models_.builds() - before;
        if (d.recipe.kind == "snow") {
            // The flakes fall: the box slides down and a second copy follows it from above.
            const float height = std::max(d.recipe.size.y, 1.f);
            const float drop = -float(std::fmod(v.time * 1.4, double(height)));
            for (float k : {0.f, 1.f})
                drawMesh(m, glm::translate(Mat4(1.f), Vec3(0, drop + k * height, 0)) * d.world, d.tint, 0.f, 1.f);
            ++stats_.modelsDrawn;
            continue;
        }
        const Vec3 centre(d.world * Vec4(m.centre, 1.f));
        const float radius = m.radius * maxScale(d.world);
        const float dist = std::max(glm::length(centre - v.eye) - radius, 0.01f);
        if (!frustum.sphereVisible(centre, radius) || radius * pixelsAtOne / dist < 0.5f) {
            ++stats_.modelsCulled;
            continue;
        }
        drawMesh(m, d.world, d.tint, d.heat, d.emission);
        ++stats_.modelsDrawn;
    }
}

void Renderer::drawBodies(const WorldView& v) {
    if (bodies_.empty()) return;
    skinned_.shader().use();
    std::array<Mat4, SkinMesh::kMaxBones> skin;
    for (const BodyDraw& b : bodies_) {
        const ModelDraw& d = *b.draw;
        const AnimalModel& model = AnimalModel::of(d.animalKind);
        const std::size_t parts = std::min<std::size_t>(model.parts().size(), AnimalModel::kMaxParts);
        AnimalBody::skinning(model, std::span<const Mat4>(v.poses.data() + d.pose, parts), skin);
        skinned_.draw(d.animalKind, b.detail, d.world, std::span<const Mat4>(skin.data(), parts), d.tint, d.heat, d.emission);
        ++stats_.drawCalls;
    }
    bodies_.clear();
    world_.use();
}

void Renderer::drawMarkers(const WorldView& v) {
    // Markers sit inside their animal's body. Drawn last, moved toward the eye by about a body's
    // width and shrunk to keep their size on screen, they show through their own animal but
    // stay hidden behind a hill or a tree in front of it.
    for (const ModelDraw& d : v.models) {
        if (!d.seenThrough || d.inHand) continue;
        const Vec3 at(d.world[3]);
        const float distance = glm::length(v.eye - at);
        if (distance < 0.05f) continue;
        const float shift = std::min(kMarkerLift, distance * 0.5f);
        const Vec3 toEye = (v.eye - at) / distance;
        const Mat4 lifted = glm::translate(Mat4(1.f), at + toEye * shift) *
                            glm::scale(Mat4(1.f), Vec3((distance - shift) / distance)) * glm::translate(Mat4(1.f), -at);
        drawMesh(modelMesh(d), lifted * d.world, d.tint, d.heat, d.emission);
        ++stats_.modelsDrawn;
    }
}

void Renderer::drawInHand(const WorldView& v, const Look&) {
    bool any = false;
    for (const ModelDraw& d : v.models) any = any || d.inHand;
    if (!any) return;
    // Carried things never sink into a tree or the ground in front of the eyes.
    glClear(GL_DEPTH_BUFFER_BIT);
    const double since = now_ - shotTime_;
    const float kick = kickAt(since);
    const Mat4 eye = glm::translate(Mat4(1.f), v.eye) * glm::mat4_cast(v.rotation);
    const Mat4 recoil = glm::rotate(glm::translate(Mat4(1.f), Vec3(0, 0.015f * kick, -0.07f * kick)), -0.12f * kick,
                                    Vec3(1, 0, 0));
    const Mat4 kicked = eye * recoil * glm::inverse(eye);
    for (const ModelDraw& d : v.models) {
        if (!d.inHand) continue;
        if (RifleView::draws(d)) {
            RifleView::pieces(d, since, rifle_);
            for (const RifleView::Piece& p : rifle_)
                drawMesh(models_.get(p.key, [&] { return upload(RifleView::meshOf(d, p.part)); }), p.world, d.tint,
                         p.heat, p.emission);
            continue;
        }
        const Mat4 world = kicked * d.world;
        if (d.animal) continue;
        drawMesh(modelMesh(d), world, d.tint, d.heat, d.emission);
        if (d.recipe.kind == "rifle" && since >= 0 && since < 0.07) {
            ModelDraw flash;
            flash.recipe = {"flash", 0, Vec3(1), {1.f, 0.8f, 0.35f, 1.f}};
            flash.key = meshKey(flash.recipe);
            const Mat4 at = world * glm::scale(glm::translate(Mat4(1.f), Vec3(0, 0.015f, 0.82f)), Vec3(0.14f));
            drawMesh(modelMesh(flash), at, Vec4(1.f), 0.f, 1.f);
        }
    }
}

void Renderer::postPass(const WorldView& v, int width, int height) {
    const ColorCurves& c = *v.infrared;
    std::vector<float> points;
    points.insert(points.end(), c.red.begin(), c.red.end());
    points.insert(points.end(), c.green.begin(), c.green.end());
    points.insert(points.end(), c.blue.begin(), c.blue.end());
    if (points != curvesBaked_) {
        const auto table = CurveTable::bake([&](int channel, float x) { return c.apply(channel, x); });
        curves_.upload(CurveTable::kSteps, 1, Texture::Format::Rgba, table.data());
        curvesBaked_ = std::move(points);
    }
    RenderTarget::bindScreen(width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    post_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.colorTexture());
    post_.set("uScene", 0);
    curves_.bind(1);
    post_.set("uCurves", 1);
    post_.set("uAmount", 1.f);
    post_.set("uSaturation", c.saturation);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    ++stats_.drawCalls;
}

void Renderer::draw(const Engine& engine, int width, int height, const AdScreen& ads) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    stats_ = {};
    now_ = engine.time().unscaledTime;
    collectWorld(engine, float(width) / float(height), view_);
    cooling_.apply(view_);
    layout_.build(engine, width, height);
    if (view_.shotsFired != shotsSeen_) {
        if (shotsSeen_ >= 0 && view_.shotsFired > shotsSeen_) shotTime_ = now_;
        shotsSeen_ = view_.shotsFired;
    }

    const bool infrared = view_.hasCamera && view_.infrared && target_.resize(width, height);
    if (infrared) target_.bind();
    else RenderTarget::bindScreen(width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.03f, 0.04f, 0.03f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (view_.hasCamera) {
        const Look look = lookFor(view_);
        const Mat4 vp = view_.projection * view_.view;
        Frustum frustum;
        for (int i = 0; i < 3; ++i) {
            const Vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
            const Vec4 w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
            frustum.planes[std::size_t(2 * i)] = w + row;
            frustum.planes[std::size_t(2 * i + 1)] = w - row;
        }
        for (Vec4& p : frustum.planes) p /= std::max(glm::length(Vec3(p)), 1e-6f);
        const float pixelsAtOne = float(height) * 0.5f / std::tan(glm::radians(view_.fieldOfView) * 0.5f);

        // The world is opaque: its alpha carries warmth for the infrared pass, not coverage.
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The view mirrors the engine's axes into OpenGL's: fronts arrive wound clockwise.
        glFrontFace(GL_CW);
        setWorldUniforms(view_, look, vp);
        drawTerrains(view_, frustum);
        drawModels(view_, frustum, pixelsAtOne);
        drawBodies(view_);
        drawMarkers(view_);
        drawSky(view_, look, vp);
        setWorldUniforms(view_, look, vp);
        drawWater(view_, look, vp);
        hits_.update(view_);
        effects_.draw(hits_.sprites(), vp, view_.eye, view_.rotation,
                      look.skyAmbient + look.sunColor * (0.85f * std::max(glm::normalize(view_.sunDirection).y, 0.f)));
        drawInHand(view_, look);
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        if (infrared) postPass(view_, width, height);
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
