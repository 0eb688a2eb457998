#include "app/render/SceneView.h"

#include "app/render/ThermalLook.h"

#include "platform/Engine.h"
#include "platform/Terrain.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/RangeFinder.h"
#include "platform/kit/ShootingKitManager.h"
#include "platform/minimap/MiniMapMarker.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/Model.h"
#include "platform/render/SkinnedMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

namespace tg {

namespace {

/// Whether `name` holds `word`, whatever the case of its letters (`word` in lower case).
bool holdsWord(std::string_view name, std::string_view word) {
    const auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    return std::search(name.begin(), name.end(), word.begin(), word.end(), same) != name.end();
}

/// Seconds since the death clip of the animal `o` belongs to began (its clip's own time, which
/// stops when the clip ends); below 0 while it lives.
float deadForOf(const SceneObject& o) {
    const ClipAnimation* clips = o.getInParents<ClipAnimation>();
    if (!clips) return -1.f;
    const auto& states = clips->states();
    float dead = -1.f;
    for (std::size_t i = 0; i < states.size() && i < clips->clips.size(); ++i) {
        const std::string& name = clips->clips[i].name;
        const bool death = holdsWord(name, "death") || holdsWord(name, "dead") || holdsWord(name, "die");
        // A death clip that has begun: playing, or run to its end and holding its last frame.
        if (death && (states[i].playing || states[i].time > 0.f)) dead = std::max(dead, states[i].time);
    }
    return dead;
}

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

/// The bones below `root` that the model's parts follow, by part (nullptr where there is none).
void findBones(const AnimalModel& model, const SceneObject& o, std::span<const SceneObject*> bones) {
    // Walks depth first and keeps the first object found for a part, so a later object of the same
    // name is ignored. One object may serve several parts. The span must hold at least as many
    // entries as the model has parts.
    const auto& parts = model.parts();
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!bones[i] && parts[i].bone == o.name()) bones[i] = &o;
    for (const auto& c : o.children()) findBones(model, *c, bones);
}

/// Each part's transform relative to the model's own (`world`): its bone's, read from the
/// scene; a part without a bone stands at its joint on its parent.
void poseFromBones(const AnimalModel& model, const SceneObject* root, const Mat4& world, std::span<Mat4> out) {
    const auto& parts = model.parts();
    std::array<const SceneObject*, AnimalModel::kMaxParts> bones{};
    if (root) findBones(model, *root, bones);
    // `world` includes the model's scale, so its inverse takes that out of the bone matrices;
    // multiplying by `world` again when drawing puts each part exactly on its bone.
    const Mat4 toModel = glm::inverse(world);
    for (std::size_t i = 0; i < parts.size() && i < bones.size(); ++i) {
        if (bones[i]) {
            out[i] = toModel * bones[i]->worldMatrix();
            continue;
        }
        const Mat4 local = glm::translate(Mat4(1.f), parts[i].pivot);
        // Reads the parent's finished entry, so a parent must come before its children in the
        // parts list.
        out[i] = parts[i].parent < 0 ? local : out[std::size_t(parts[i].parent)] * local;
    }
}

/// `w` made new for a frame, its lists emptied but keeping their room and the models their
/// names, so a frame that shows what the last one showed reads the scene without allocating.
void startFrame(WorldView& w) {
    WorldView fresh;
    std::swap(fresh.terrains, w.terrains);
    std::swap(fresh.models, w.models);
    std::swap(fresh.poses, w.poses);
    std::swap(fresh.effects, w.effects);
    std::swap(fresh.tracers, w.tracers);
    std::swap(fresh.marks, w.marks);
    w = std::move(fresh);
    w.terrains.clear();
    w.poses.clear();
    w.effects.clear();
    w.tracers.clear();
    w.marks.clear();
}

/// The `i`-th model of this frame, set back to a fresh draw; its names keep the room they had.
ModelDraw& modelSlot(std::vector<ModelDraw>& models, std::size_t i) {
    if (i == models.size()) models.emplace_back();
    ModelDraw& d = models[i];
    std::string kind = std::move(d.recipe.kind), key = std::move(d.key);
    d = ModelDraw{};
    d.recipe.kind = std::move(kind);
    d.key = std::move(key);
    return d;
}

} // namespace

// The first model in list order that contains the point decides; later ones are not compared for
// closeness. Earth is the answer when none does.
Surface surfaceAt(const std::string& kind, const Vec3& at, const std::vector<ModelDraw>& models) {
    if (kind == "blood") return Surface::Flesh;
    for (const ModelDraw& m : models) {
        const Vec3 base(m.world[3]);
        const Vec3 size = m.recipe.size;
        if (m.recipe.kind == "rock") {
            // A rock's stone is about its size across, resting on its base.
            const Vec3 centre = base + Vec3(0, size.y * 0.35f, 0);
            // An ellipsoid test: dividing by the half-axes turns it into a unit sphere. A rock of
            // size 2 each way has its centre 0.7 up and half-axes of 1.2, so it reaches 1.9 above
            // its base. The 0.05 floor prevents a division by zero for a flat rock.
            if (glm::length((at - centre) / glm::max(size * 0.6f, Vec3(0.05f))) < 1.f) return Surface::Rock;
        } else if (m.recipe.kind == "tree" || m.recipe.kind == "fence" || m.recipe.kind == "gate") {
            // Struck below the crown and close to the trunk, or on a post or a rail.
            const float across = glm::length(Vec2(at.x - base.x, at.z - base.z));
            // A tree 10 across is hit within 1.2 of its axis, and one 4 across within the 0.6
            // minimum. Fences and gates use a circle of 0.6 times their longer side.
            const float reach = m.recipe.kind == "tree" ? std::max(0.6f, size.x * 0.12f) : std::max(size.x, size.z) * 0.6f;
            if (across < reach && at.y > base.y - 0.5f && at.y < base.y + size.y) return Surface::Wood;
        }
    }
    return Surface::Earth;
}

// For these kinds the size is built into the vertices; for the others it is a scale in the world
// matrix. meshKey() and collectWorld() must both follow this answer: a size missing from the key
// would share wrongly shaped meshes, and one applied in both places would count twice.
bool sizeShapesMesh(const std::string& kind) {
    return kind == "gate" || kind == "snow" || kind == "jeep" || kind == "fence" || kind == "flash";
}

float emissionOf(const std::string& kind) {
    if (kind == "flash" || kind == "spark" || kind == "snow") return 1.f;
    if (kind == "bullet") return 0.8f;
    return 0.f;
}

void meshKeyInto(const ModelRecipe& r, std::string& key) {
    char buf[192];
    if (sizeShapesMesh(r.kind))
        std::snprintf(buf, sizeof buf, "|%d|%.4g,%.4g,%.4g,%.4g|%.4g,%.4g,%.4g", r.variant, r.color.r, r.color.g,
                      r.color.b, r.color.a, r.size.x, r.size.y, r.size.z);
    else
        std::snprintf(buf, sizeof buf, "|%d|%.4g,%.4g,%.4g,%.4g", r.variant, r.color.r, r.color.g, r.color.b,
                      r.color.a);
    key.assign(r.kind);
    key.append(buf);
}

std::string meshKey(const ModelRecipe& r) {
    std::string key;
    meshKeyInto(r, key);
    return key;
}

float magnificationOf(float eyeFieldOfView, float scopeFieldOfView) {
    // Magnification is the ratio of the half-angle tangents, not of the angles: 60 degrees against
    // 10 gives about 6.6, not 6. The clamp keeps the divisor above zero and the tangent finite.
    const float eye = std::tan(glm::radians(std::clamp(eyeFieldOfView, 0.5f, 170.f)) * 0.5f);
    const float scope = std::tan(glm::radians(std::clamp(scopeFieldOfView, 0.5f, 170.f)) * 0.5f);
    return eye / scope;
}

Mat4 viewMatrix(const Vec3& eye, const Quat& rotation) {
    const Vec3 r = rightOf(rotation), u = upOf(rotation), f = forwardOf(rotation);
    // GLM indexes column first, so the rows here are right, up and minus forward, and the last
    // column moves the eye to the origin. The camera looks down -Z, as glm::perspective expects: a
    // point one unit ahead of the eye lands at z = -1. The axes must be unit length and
    // perpendicular, since the transpose serves as the inverse.
    Mat4 v(1.f);
    v[0][0] = r.x;
    v[1][0] = r.y;
    v[2][0] = r.z;
    v[0][1] = u.x;
    v[1][1] = u.y;
    v[2][1] = u.z;
    v[0][2] = -f.x;
    v[1][2] = -f.y;
    v[2][2] = -f.z;
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = glm::dot(f, eye);
    return v;
}

void collectWorld(const Engine& engine, float aspect, WorldView& w) {
    startFrame(w);
    std::size_t drawn = 0;  // models of this frame so far, at the front of w.models
    w.aspect = aspect;
    w.time = engine.time().time;
    w.unscaledTime = engine.time().unscaledTime;
    w.timeScale = engine.time().timeScale;
    const Camera* cam = Camera::main(engine);
    const SceneObject* camObject = cam ? &cam->object() : nullptr;
    if (cam) {
        w.hasCamera = true;
        w.eye = camObject->position();
        w.rotation = camObject->rotation();
        w.fieldOfView = std::clamp(cam->fieldOfView, 0.5f, 170.f);
        w.nearClip = std::max(cam->nearClip, 0.01f);
        w.farClip = std::max(cam->farClip, w.nearClip + 1.f);
        w.view = viewMatrix(w.eye, w.rotation);
        w.projection = glm::perspective(glm::radians(w.fieldOfView), aspect, w.nearClip, w.farClip);
        if (const auto* curves = camObject->get<ColorCurves>(); curves && curves->enabled()) w.infrared = curves;
        if (const Gun* gun = camObject->get<Gun>(); gun && gun->isActiveAndEnabled()) {
            // The scope's mask and reticle are hunt controls too: a panel that hides the
            // crosshair hides them, though the view stays magnified behind it.
            w.zoomed = gun->zooming;
            w.scope = gun->zooming && Gun::showCrosshair;
            w.zoomIndex = gun->zoomIndex;
            w.zoomSteps = int(gun->zoomSteps.size());
            w.crosshair = Gun::showCrosshair && !gun->zooming;
            w.shotsFired = gun->shotsFired;
            w.magnification = magnificationOf(gun->normalFieldOfView(), gun->zoomFieldOfView());
        }
        if (const auto* finder = camObject->get<RangeFinder>(); finder && finder->isActiveAndEnabled())
            w.range = finder->range;
    }
    if (const WindHolder* wind = ShootingKitManager::wind()) w.wind = wind->windSpeed();
    w.light = readLighting(engine, w.eye);

    for (Component* c : engine.liveComponents()) {
        if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<Terrain*>(c)) {
            w.terrains.push_back({t, t->object().position()});
            continue;
        }
        if (auto* cover = dynamic_cast<SnowCover*>(c)) {
            w.snow.push_back(cover->patch());
            continue;
        }
        if (auto* mark = dynamic_cast<MiniMapMarker*>(c)) {
            w.marks.push_back({mark->object().position(), mark->color});
            continue;
        }
        if (auto* pc = dynamic_cast<PlayerController*>(c); pc && !w.hasPlayer) {
            w.hasPlayer = true;
            w.playerPosition = pc->object().position();
            w.playerYaw = pc->yaw;
            continue;
        }
        auto* model = dynamic_cast<Model*>(c);
        if (!model) continue;
        const SceneObject& o = model->object();
        if (model->kind == "blood" || model->kind == "dust") {
            w.effects.push_back({o.id(), model->kind == "blood" ? Surface::Flesh : Surface::Earth, o.position(), o.rotation()});
            continue;
        }
        if (model->kind == "bullet") {
            const RigidBody* body = o.get<RigidBody>();
            const Vec3 v = body && glm::length(body->velocity()) > 1e-3f ? body->velocity() : o.forward();
            w.tracers.push_back({o.position(), v});
            continue;
        }
        ModelDraw& d = modelSlot(w.models, drawn);
        d.source = &o;
        d.recipe.kind.assign(model->kind);
        d.recipe.variant = model->variant;
        d.recipe.size = model->size;
        d.recipe.color = model->color;
        if (model->kind == "snow") w.snowing = true;
        d.inHand = camObject && o.isDescendantOf(camObject);
        if (d.inHand && w.zoomed) continue;  // the rifle is not seen past the eyepiece
        const Mat4 pose = o.worldMatrix();
        AnimalKind kind;
        if (AnimalModel::kindFromName(model->kind, kind)) {
            d.animal = true;
            d.animalKind = kind;
            d.key.assign(model->kind);
            d.world = pose * glm::scale(Mat4(1.f), model->size);
            d.pose = int(w.poses.size());
            w.poses.resize(w.poses.size() + AnimalModel::kMaxParts, Mat4(1.f));
            const SkinnedMesh* skin = o.get<SkinnedMesh>();
            poseFromBones(AnimalModel::of(kind), skin ? skin->rootBone.get() : nullptr, d.world,
                          std::span<Mat4>(w.poses.data() + d.pose, AnimalModel::kMaxParts));
            // Every living body is warm; the deer's infrared skin shows it at its warmest.
            const bool infraredSkin = skin && contains(skin->material, "infrared");
            d.warmth = infraredSkin ? 1.f : 0.95f;
            d.deadFor = deadForOf(o);
            d.heat = d.warmth * ThermalLook::bodyHeat(d.deadFor >= 0.f, d.deadFor);
            if (infraredSkin) d.tint = Vec4(1.15f, 1.05f, 1.f, 1.f);
        } else {
            meshKeyInto(d.recipe, d.key);
            d.world = sizeShapesMesh(model->kind) ? pose : pose * glm::scale(Mat4(1.f), model->size);
            d.emission = emissionOf(model->kind);
            d.heat = ThermalLook::materialHeat(model->kind);
            if (model->marker) {
                d.heat = 1.f;
                d.emission = 1.f;
                d.seenThrough = true;
            }
        }
        ++drawn;
    }
    w.models.resize(drawn);
    for (EffectDraw& e : w.effects)
        if (e.surface == Surface::Earth) e.surface = surfaceAt("dust", e.position, w.models);
}

} // namespace tg
