#pragma once
// What the picture of this frame shows, read from the running scene's objects and components
// and from nothing else: the main camera's view, the light and air where the eye is, the
// terrain, every model with its pose and warmth, the first-person extras (rifle in hand,
// crosshair, scope) and the infrared look, the mini-map's marks. Pure CPU, so the reading can be tested without a GPU; the renderer
// turns it into draw calls.

#include "app/render/AnimalModel.h"
#include "app/render/SceneLighting.h"
#include "platform/Math.h"
#include "platform/render/SnowCover.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class ColorCurves;
class Engine;
class Model;
class SceneObject;
class Terrain;

/// How a model kind is made: which builder, and whether its size is built into the mesh (the
/// parts keep their proportions) or applied as a stretch of a unit-sized mesh.
struct ModelRecipe {
    std::string kind;
    int variant = 0;
    Vec3 size{1, 1, 1};
    Vec4 color{1, 1, 1, 1};
};

/// The cache key of a recipe's mesh: kind, variant, colour, and the size where the size shapes it.
std::string meshKey(const ModelRecipe& r);
/// meshKey() written into `key`, in the room it already has.
void meshKeyInto(const ModelRecipe& r, std::string& key);
/// Whether `kind`'s mesh is built at the model's size (else it is stretched to it).
bool sizeShapesMesh(const std::string& kind);
/// Light of its own, 0..1: muzzle flashes, sparks, tracers and snow do not fall into shadow.
float emissionOf(const std::string& kind);

struct ModelDraw {
    const SceneObject* source = nullptr;  // this frame only
    ModelRecipe recipe;
    std::string key;
    Mat4 world{1.f};   // object pose, with the size stretch for stretched kinds
    Vec4 tint{1, 1, 1, 1};
    float heat = 0.f;  // how warm it shows through the infrared look, 0..1
    float warmth = 1.f;     // an animal's warmth alive, against the warmest body
    float deadFor = -1.f;   // seconds since its death clip began (its clip's own time); below 0 alive
    float emission = 0.f;
    bool inHand = false;  // carried by the viewer (the rifle): drawn over the world
    bool seenThrough = false;  // a heart or brain marker: shows through its own animal's body
    bool animal = false;
    AnimalKind animalKind = AnimalKind::Deer;
    int pose = -1;  // first of AnimalModel::kMaxParts part transforms in WorldView::poses, read
                    // from the bones of the skeleton its skinned mesh is drawn on
};

/// What a bullet struck, as its hit effect shows it.
enum class Surface { Flesh, Earth, Rock, Wood };

/// A hit effect where a bullet struck: blood on flesh, dust on earth, chips on rock and wood.
/// Its object's rotation faces back out of the surface.
struct EffectDraw {
    std::uint64_t id = 0;  // the effect object's, so the picture can tell how old it is
    Surface surface = Surface::Earth;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

/// A bullet in flight, drawn as a glowing slug with its tracer behind it.
struct TracerDraw {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 1};
};

struct TerrainDraw {
    const Terrain* terrain = nullptr;
    Vec3 origin{0, 0, 0};
};

struct MapMark {
    Vec3 position{0, 0, 0};
    Vec4 color{1, 1, 1, 1};
};

struct WorldView {
    bool hasCamera = false;
    Vec3 eye{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.f, nearClip = 0.1f, farClip = 3000.f, aspect = 16.f / 9.f;
    Mat4 view{1.f}, projection{1.f};

    /// The colour curves of the main camera while switched on; nullptr otherwise.
    const ColorCurves* infrared = nullptr;
    bool crosshair = false;
    bool zoomed = false;  // the view is through the scope
    bool scope = false;   // the scope's mask and reticle are drawn
    int zoomIndex = 0, zoomSteps = 0;
    /// The scope's readouts: its power at this step against the eye's own field of view, the
    /// range finder's distance to what is under the reticle (below 0: none), the scene's wind
    /// (metres per second squared, world axes).
    float magnification = 1.f;
    float range = -1.f;
    Vec3 wind{0, 0, 0};
    /// Shots the viewer's gun has fired: the renderer times the muzzle flash and the kick of
    /// the rifle in hand from the frame this changes.
    int shotsFired = -1;

    float timeScale = 1.f;
    bool snowing = false;  // a snow model is out: snow falls around the eye
    /// The snow lying on the ground now (a mission may bring its own with it).
    std::vector<SnowPatch> snow;
    /// The sun, sky, haze, grade and wind for where the eye is.
    Lighting light;
    double time = 0.0;           // scaled game time: falling snow and swaying grass stand when the game does
    double unscaledTime = 0.0;

    std::vector<TerrainDraw> terrains;
    std::vector<ModelDraw> models;
    std::vector<Mat4> poses;
    std::vector<EffectDraw> effects;
    std::vector<TracerDraw> tracers;

    bool hasPlayer = false;
    Vec3 playerPosition{0, 0, 0};
    float playerYaw = 0.f;  // degrees
    std::vector<MapMark> marks;
};

/// The view matrix of an eye at `eye` turned by `rotation`. The engine's axes (+X right,
/// +Y up, +Z forward) are a mirror of OpenGL's, so this matrix mirrors too: world triangles
/// that face the viewer arrive on screen wound clockwise.
Mat4 viewMatrix(const Vec3& eye, const Quat& rotation);

/// What an effect of model kind `kind` at `at` struck: "blood" is flesh; dust turns to chips
/// where it sits on a rock or a tree trunk of `models`.
Surface surfaceAt(const std::string& kind, const Vec3& at, const std::vector<ModelDraw>& models);

/// How much larger a scope of `scopeFieldOfView` degrees shows things than an eye of
/// `eyeFieldOfView` (the ratio of the tangents of their half angles).
float magnificationOf(float eyeFieldOfView, float scopeFieldOfView);

/// Reads this frame's picture from the running scene, for a window of aspect `aspect`.
void collectWorld(const Engine& engine, float aspect, WorldView& out);

} // namespace tg
