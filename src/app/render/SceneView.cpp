#include "app/render/SceneView.h"

#include "platform/Engine.h"
#include "platform/Terrain.h"
#include "platform/anim/ClipAnimation.h"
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

#include <cctype>
#include <cstdio>
#include <unordered_map>

namespace tg {

namespace {

/// The class name of the heart and brain markers inside the animals: they glow under infrared.
constexpr const char* kMarkerClass = "DeerHeart";

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// The model part a bone of an animal's skeleton stands for, by its name ("Skull" rides on
/// the head, "Chest" on the body); -1 for a bone no part moves.
int partForBone(const AnimalModel& model, const std::string& bone) {
    const std::string name = lower(bone);
    if (const int p = model.partIndex(name); p >= 0) return p;
    struct Alias {
        const char* bone;
        const char* part;
    };
    static constexpr Alias kAliases[] = {{"skull", "head"}, {"brain", "head"}, {"throat", "neck"},
                                         {"chest", "body"}, {"spine", "body"}, {"hips", "body"},
                                         {"belly", "body"}, {"pelvis", "body"}, {"torso", "body"}};
    for (const Alias& a : kAliases)
        if (name == a.bone) return model.partIndex(a.part);
    return -1;
}

/// Moves the heart and brain markers with the posed model. The skeleton in the scene stands
/// still at the rest pose while the model bends (a grazing deer lowers its head), so a marker
/// is carried by the part its bone belongs to: the part's posed transform against its rest.
void carryMarkers(const std::vector<std::size_t>& markers, const std::vector<const SceneObject*>& markerRoots,
                  const std::unordered_map<const SceneObject*, std::size_t>& animals, WorldView& w) {
    for (std::size_t k = 0; k < markers.size(); ++k) {
        auto it = animals.find(markerRoots[k]);
        if (it == animals.end()) continue;
        const ModelDraw& a = w.models[it->second];
        ModelDraw& m = w.models[markers[k]];
        const AnimalModel& model = AnimalModel::of(a.animalKind);
        // The bone nearest the marker that a part stands for.
        int part = -1;
        for (const SceneObject* o = m.source; o && o != markerRoots[k] && part < 0; o = o->parent())
            part = partForBone(model, o->name());
        if (part < 0) continue;
        std::array<Mat4, AnimalModel::kMaxParts> rest{};
        model.pose(AnimalModel::Motion::Idle, 0.f, rest);
        const Mat4 posed = w.poses[std::size_t(a.pose + part)];
        const Mat4 carry = a.world * posed * glm::inverse(rest[std::size_t(part)]) * glm::inverse(a.world);
        m.world = carry * m.world;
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

std::vector<AnimalModel::Layer> poseLayers(const ClipAnimation& clips) {
    std::vector<AnimalModel::Layer> layers;
    const auto& states = clips.states();
    for (std::size_t i = 0; i < states.size() && i < clips.clips.size(); ++i)
        if (states[i].playing && states[i].weight > 0.f)
            layers.push_back({clips.clips[i].name, states[i].time, states[i].weight});
    if (!layers.empty()) return layers;
    // Nothing plays: a clip that ran to its end holds its last frame.
    for (std::size_t i = 0; i < states.size() && i < clips.clips.size(); ++i) {
        const AnimClip& c = clips.clips[i];
        if (!c.loop && c.length > 0.f && states[i].time >= c.length) layers.push_back({c.name, states[i].time, 1.f});
    }
    if (layers.size() > 1) layers.erase(layers.begin(), layers.end() - 1);
    return layers;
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

    std::vector<std::size_t> markers;
    std::vector<const SceneObject*> markerRoots;
    std::unordered_map<const SceneObject*, std::size_t> animals;  // clip holder -> its animal's draw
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
            const AnimalModel& am = AnimalModel::of(kind);
            std::span<Mat4> out(w.poses.data() + d.pose, AnimalModel::kMaxParts);
            if (const ClipAnimation* clips = o.getInParents<ClipAnimation>()) {
                animals.emplace(&clips->object(), w.models.size());
                const auto layers = poseLayers(*clips);
                am.pose(std::span<const AnimalModel::Layer>(layers), out);
            } else {
                am.pose(AnimalModel::Motion::Idle, 0.f, out);
            }
            if (const SkinnedMesh* skin = o.get<SkinnedMesh>(); skin && contains(skin->material, "infrared")) {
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
                if (const ClipAnimation* clips = o.getInParents<ClipAnimation>()) {
                    markers.push_back(w.models.size());
                    markerRoots.push_back(&clips->object());
                }
            }
        }
        w.models.push_back(std::move(d));
    }
    carryMarkers(markers, markerRoots, animals, w);
}

} // namespace tg
