#include "app/render/SceneView.h"

#include "platform/Engine.h"
#include "platform/Terrain.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/RangeFinder.h"
#include "platform/kit/ShootingKitManager.h"
#include "platform/minimap/MiniMapMarker.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/Model.h"
#include "platform/render/SkinnedMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstdio>

namespace tg {

namespace {

/// The class name of the heart and brain markers inside the animals: they glow under infrared.
constexpr const char* kMarkerClass = "DeerHeart";

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

/// The bones below `root` that the model's parts follow, by part (nullptr where there is none).
void findBones(const AnimalModel& model, const SceneObject& o, std::span<const SceneObject*> bones) {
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
    const Mat4 toModel = glm::inverse(world);
    for (std::size_t i = 0; i < parts.size() && i < bones.size(); ++i) {
        if (bones[i]) {
            out[i] = toModel * bones[i]->worldMatrix();
            continue;
        }
        const Mat4 local = glm::translate(Mat4(1.f), parts[i].pivot);
        out[i] = parts[i].parent < 0 ? local : out[std::size_t(parts[i].parent)] * local;
    }
}

} // namespace

bool sizeShapesMesh(const std::string& kind) {
    return kind == "gate" || kind == "snow" || kind == "jeep" || kind == "fence" || kind == "flash";
}

float emissionOf(const std::string& kind) {
    if (kind == "flash" || kind == "spark" || kind == "snow") return 1.f;
    if (kind == "bullet") return 0.8f;
    return 0.f;
}

std::string meshKey(const ModelRecipe& r) {
    char buf[192];
    if (sizeShapesMesh(r.kind))
        std::snprintf(buf, sizeof buf, "|%d|%.4g,%.4g,%.4g,%.4g|%.4g,%.4g,%.4g", r.variant, r.color.r, r.color.g,
                      r.color.b, r.color.a, r.size.x, r.size.y, r.size.z);
    else
        std::snprintf(buf, sizeof buf, "|%d|%.4g,%.4g,%.4g,%.4g", r.variant, r.color.r, r.color.g, r.color.b,
                      r.color.a);
    return r.kind + buf;
}

float magnificationOf(float eyeFieldOfView, float scopeFieldOfView) {
    const float eye = std::tan(glm::radians(std::clamp(eyeFieldOfView, 0.5f, 170.f)) * 0.5f);
    const float scope = std::tan(glm::radians(std::clamp(scopeFieldOfView, 0.5f, 170.f)) * 0.5f);
    return eye / scope;
}

Mat4 viewMatrix(const Vec3& eye, const Quat& rotation) {
    const Vec3 r = rightOf(rotation), u = upOf(rotation), f = forwardOf(rotation);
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
    w = WorldView{};
    w.aspect = aspect;
    w.time = engine.time().time;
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
    if (const SceneObject* light = engine.findByName("Directional Light"); light && light->activeInTree())
        w.sunDirection = -light->forward();

    for (Component* c : engine.liveComponents()) {
        if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<Terrain*>(c)) {
            w.terrains.push_back({t, t->object().position()});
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
        ModelDraw d;
        d.source = &o;
        d.recipe = {model->kind, model->variant, model->size, model->color};
        if (model->kind == "snow") w.snowing = true;
        d.inHand = camObject && o.isDescendantOf(camObject);
        if (d.inHand && w.zoomed) continue;  // the rifle is not seen past the eyepiece
        const Mat4 pose = o.worldMatrix();
        AnimalKind kind;
        if (AnimalModel::kindFromName(model->kind, kind)) {
            d.animal = true;
            d.animalKind = kind;
            d.key = model->kind;
            d.world = pose * glm::scale(Mat4(1.f), model->size);
            d.pose = int(w.poses.size());
            w.poses.resize(w.poses.size() + AnimalModel::kMaxParts, Mat4(1.f));
            const SkinnedMesh* skin = o.get<SkinnedMesh>();
            poseFromBones(AnimalModel::of(kind), skin ? skin->rootBone.get() : nullptr, d.world,
                          std::span<Mat4>(w.poses.data() + d.pose, AnimalModel::kMaxParts));
            if (skin && contains(skin->material, "infrared")) {
                d.heat = 1.f;
                d.tint = Vec4(1.15f, 1.05f, 1.f, 1.f);
            }
        } else {
            d.key = meshKey(d.recipe);
            d.world = sizeShapesMesh(model->kind) ? pose : pose * glm::scale(Mat4(1.f), model->size);
            d.emission = emissionOf(model->kind);
            if (o.get(kMarkerClass)) {
                d.heat = 1.f;
                d.emission = 1.f;
                d.seenThrough = true;
            }
        }
        w.models.push_back(std::move(d));
    }
}

} // namespace tg
