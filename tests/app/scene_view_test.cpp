// What the renderer reads from the scene: the view, the models and their poses and warmth,
// the first-person marks, and a ground mesh that is exactly the ground bullets hit.

#include "AppScene.h"

#include "app/render/ModelMeshes.h"
#include "app/render/SceneView.h"
#include "app/render/BodyCooling.h"
#include "app/render/ThermalLook.h"
#include "platform/Terrain.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/kit/Gun.h"
#include "platform/minimap/MiniMapMarker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/Model.h"
#include "platform/render/SunLight.h"
#include "platform/render/SkinnedMesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace tg::test {
namespace {

// Fixture for tests that build a small scene in code and check what collectWorld reads out of it.
// A test adds a camera and objects, runs frames where clips, physics or removals must take effect,
// then collects into the shared view and inspects the lists there. Nothing is drawn, so no window
// is needed.
class SceneViewTest : public AppScene {
protected:
    // Refilled by each collectWorld call. Pointers into its models and indices into its poses
    // belong to the latest collection, so copy out any number that must outlive the next one.
    WorldView view;
    // Null until addCamera has run. Tests that hang a Gun, a rifle or ColorCurves on the camera
    // must add the camera first.
    SceneObject* eyes = nullptr;

    SceneObject* addCamera(const Vec3& at, float fov = 50.f) {
        eyes = engine.createObject("Eyes");
        eyes->setPosition(at);
        eyes->add<Camera>()->fieldOfView = fov;
        return eyes;
    }
    // The kind doubles as the object's name and as the key find() looks for. The position is
    // relative to the parent, so it is a world position when no parent is given.
    Model* model(const std::string& kind, SceneObject* parent = nullptr, const Vec3& at = Vec3(0)) {
        SceneObject* o = engine.createObject(kind, parent);
        o->setLocalPosition(at);
        Model* m = o->add<Model>();
        m->kind = kind;
        return m;
    }
    /// An animal as the scenes build one: clips on the root, the model on a child drawn on the
    /// skeleton beside it (Armature / Hips / Neck / Head), whose neck the clip "Bow" bends
    /// down. Jaw and legs have no bones.
    ClipAnimation* animal(const std::string& kind, SkinnedMesh** skin = nullptr) {
        SceneObject* root = engine.createObject(kind + "Root");
        ClipAnimation* clips = root->add<ClipAnimation>();
        // A rotation key is a time in seconds followed by three angles in degrees. "Bow" turns the
        // neck from 0 to 90 degrees about X in one second, so half a second in it stands at 45.
        // "death" tips the hips 90 degrees about Z in 1.2 seconds. Neither loops.
        clips->clips = {readClip(nlohmann::json::parse(R"({"name": "Bow", "length": 1, "loop": false,
            "tracks": [{"path": "Armature/Hips/Neck", "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]}]})")),
                        readClip(nlohmann::json::parse(R"({"name": "death", "length": 1.2, "loop": false,
            "tracks": [{"path": "Armature/Hips", "rotation": [[0, 0, 0, 0], [1.2, 0, 0, 90]]}]})"))};
        // The skeleton has to stay in its rest pose until a test plays a clip by name, because
        // several tests measure the standing animal first.
        clips->playOnStart = false;
        Model* m = model(kind, root);
        SkinnedMesh* s = m->object().add<SkinnedMesh>();
        s->material = kind + "_normal";
        // The bones are the deer's, whatever kind is passed in.
        const AnimalModel& am = AnimalModel::of(AnimalKind::Deer);
        std::array<Mat4, AnimalModel::kMaxParts> rest{};
        am.restPose(rest);
        SceneObject* armature = engine.createObject("Armature", root);
        SceneObject* parent = armature;
        Vec3 at(0);
        // Parents come before children, since each new bone is attached to the one made just
        // before it.
        for (const char* part : {"body", "neck", "head"}) {
            const int i = am.partIndex(part);
            SceneObject* bone = engine.createObject(am.parts()[std::size_t(i)].bone, parent);
            // Rest matrices hold positions measured from the animal's root, while a bone wants its
            // offset from its parent. Subtracting the parent's position is enough because no bone
            // is rotated yet: with a body at height 1 and a neck at 1.2, the neck would get 0.2.
            bone->setLocalPosition(Vec3(rest[std::size_t(i)][3]) - at);
            at = Vec3(rest[std::size_t(i)][3]);
            parent = bone;
        }
        s->rootBone = Ref<SceneObject>(armature);
        if (skin) *skin = s;
        return clips;
    }
    // Collects the scene anew, then returns the first model of that kind, or null when none is in
    // the view. The pointer leads into view.models and must not be kept across another collection.
    // Some tests call it just to refresh the view.
    const ModelDraw* find(const std::string& kind) {
        collectWorld(engine, 16.f / 9.f, view);
        for (const ModelDraw& d : view.models)
            if (d.recipe.kind == kind) return &d;
        return nullptr;
    }
};

TEST_F(SceneViewTest, TheMainCamerasPoseAndFieldOfViewMakeTheView) {
    addCamera({0, 2, 0}, 40.f);
    collectWorld(engine, 2.f, view);
    ASSERT_TRUE(view.hasCamera);
    EXPECT_FLOAT_EQ(view.fieldOfView, 40.f);
    const Mat4 vp = view.projection * view.view;
    // Projects a world point and divides by w, giving screen coordinates where 0 is the middle, +x
    // is right and +y is up.
    auto screen = [&](const Vec3& p) {
        const Vec4 c = vp * Vec4(p, 1.f);
        return Vec3(c) / c.w;
    };
    // The engine's right is the screen's right and its forward is into the screen.
    EXPECT_GT(screen({1, 2, 5}).x, 0.1f);
    EXPECT_LT(screen({-1, 2, 5}).x, -0.1f);
    EXPECT_GT(screen({0, 3, 5}).y, 0.1f);
    EXPECT_NEAR(screen({0, 2, 5}).x, 0.f, 1e-5f);
    EXPECT_LT(std::abs(screen({0, 2, 5}).z), 1.f);  // in front, between the clip planes
    // View space looks along -Z, the opposite of the engine's forward, so a point behind the eye
    // comes out with positive z.
    EXPECT_GT((view.view * Vec4(0, 2, -5, 1)).z, 0.f);  // behind the eye
    // A deeper camera takes the picture over (the action camera following a bullet).
    SceneObject* action = engine.createObject("Action");
    action->setPosition({10, 5, 0});
    Camera* c = action->add<Camera>();
    // Both cameras stay enabled; the higher depth decides which one makes the view, and the eye
    // and field of view must both come from it.
    c->depth = 100;
    c->fieldOfView = 20.f;
    collectWorld(engine, 2.f, view);
    EXPECT_FLOAT_EQ(view.fieldOfView, 20.f);
    EXPECT_EQ(view.eye, Vec3(10, 5, 0));
}

TEST_F(SceneViewTest, TheScenesSunLightsTheWorldAlongItsForwardWhateverItsName) {
    addCamera({0, 2, 0});
    collectWorld(engine, 1.f, view);
    // With no SunLight in the scene the view falls back on a default direction. It is copied here
    // to be compared with later collections.
    const Vec3 afternoon = view.light.towardSun;
    // A name is only a name: an object called like the menu's sun lights nothing.
    SceneObject* named = engine.createObject("Directional Light");
    named->setLocalRotation(glm::angleAxis(glm::radians(80.f), Vec3(1, 0, 0)));
    collectWorld(engine, 1.f, view);
    EXPECT_EQ(view.light.towardSun, afternoon);
    SceneObject* sunObject = engine.createObject("Evening");
    sunObject->setLocalRotation(glm::angleAxis(glm::radians(20.f), Vec3(1, 0, 0)));
    SunLight* sun = sunObject->add<SunLight>();
    collectWorld(engine, 1.f, view);
    // Light travels along the sun's forward, so the direction toward the sun is its negative and
    // the two sum to zero. Pitched 20 degrees down, forward is about (0, -0.34, 0.94) and the sun
    // stands toward (0, 0.34, -0.94).
    EXPECT_LT(glm::length(view.light.towardSun + sunObject->forward()), 1e-5f);
    sun->setEnabled(false);
    collectWorld(engine, 1.f, view);
    EXPECT_EQ(view.light.towardSun, afternoon);
}

TEST_F(SceneViewTest, AnimalsAreDrawnOnTheBonesOfTheirSkeletons) {
    addCamera({0, 2, -10});
    ClipAnimation* clips = animal("deer");
    clips->object().setPosition(Vec3(3, 0, 4));
    frames(1);
    const AnimalModel& deer = AnimalModel::of(AnimalKind::Deer);
    const int body = deer.partIndex("body"), head = deer.partIndex("head"), jaw = deer.partIndex("jaw");
    // All animals share one list of pose matrices. A draw's pose is the index of its first part
    // there, and the matrices are relative to the model, so the draw's world matrix must be
    // applied to compare them with a bone.
    auto drawn = [&](const ModelDraw& d, int part) { return d.world * view.poses[std::size_t(d.pose + part)]; };
    // Compares whole matrices by their largest element difference, so a wrong rotation fails as
    // surely as a wrong position.
    auto near = [](const Mat4& a, const Mat4& b) {
        float most = 0.f;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) most = std::max(most, std::fabs(a[c][r] - b[c][r]));
        return most < 1e-4f;
    };
    SceneObject* headBone = clips->object().find("Armature/Hips/Neck/Head");
    ASSERT_NE(headBone, nullptr);

    clips->play("Bow");
    frames(30);  // half way: the neck bent 45 degrees down
    const ModelDraw* d = find("deer");
    ASSERT_TRUE(d && d->animal);
    EXPECT_TRUE(near(drawn(*d, head), headBone->worldMatrix())) << "the head is drawn where its bone is";
    EXPECT_TRUE(near(drawn(*d, body), clips->object().find("Armature/Hips")->worldMatrix()));
    // The jaw has no bone of its own: it rides on the head at its joint.
    EXPECT_TRUE(near(drawn(*d, jaw), headBone->worldMatrix() * glm::translate(Mat4(1.f), deer.parts()[std::size_t(jaw)].pivot)));
    // Kept as a plain number because the view is collected again further down.
    const float bowedY = drawn(*d, head)[3].y;

    std::array<Mat4, AnimalModel::kMaxParts> rest{};
    deer.restPose(rest);
    // A world height can be set against a rest height here because the animal's root stands at y =
    // 0.
    EXPECT_LT(bowedY, rest[std::size_t(head)][3].y - 0.2f) << "the head went down with the neck";

    // A model without a skeleton stands at rest.
    d->source->get<SkinnedMesh>()->rootBone.reset();
    d = find("deer");
    for (std::size_t i = 0; i < deer.parts().size(); ++i) EXPECT_TRUE(near(view.poses[std::size_t(d->pose) + i], rest[i])) << i;
}

TEST_F(SceneViewTest, LivingBodiesAreWarmTheInfraredSkinWarmestMarkersHottestTheWorldCold) {
    addCamera({0, 2, -10});
    SkinnedMesh* skin = nullptr;
    animal("deer", &skin);
    Model* marker = model("box");
    marker->marker = true;
    model("rock");
    model("snow");
    frames(1);
    const float alive = find("deer")->heat;
    EXPECT_GT(alive, 0.85f);
    EXPECT_EQ(view.infrared, nullptr);
    // The warmth follows the name of the skin's material: the same living deer goes from its
    // ordinary heat to the full 1.0 once it wears the infrared skin.
    skin->material = "deer_infrared";
    eyes->add<ColorCurves>();
    EXPECT_GT(find("deer")->heat, alive);
    EXPECT_FLOAT_EQ(find("deer")->heat, 1.f);
    EXPECT_NE(view.infrared, nullptr);
    EXPECT_FLOAT_EQ(find("box")->heat, 1.f);
    EXPECT_LT(find("rock")->heat, 0.4f);
    // Each look-up collects the view again, so keep the first answer before the second.
    const float rock = find("rock")->heat;
    EXPECT_GT(rock, find("snow")->heat);
    // Disabled curves must count as absent, or the picture would stay infrared after the sight is
    // switched off.
    eyes->get<ColorCurves>()->setEnabled(false);
    collectWorld(engine, 1.f, view);
    EXPECT_EQ(view.infrared, nullptr);
}

TEST_F(SceneViewTest, ADeadBodyCoolsOverAFewSeconds) {
    addCamera({0, 2, -10});
    ClipAnimation* clips = animal("deer");
    frames(1);
    const float alive = find("deer")->heat;
    clips->play("death");
    frames(30);  // half a second dead
    const float fresh = find("deer")->heat;
    EXPECT_LT(fresh, alive);
    EXPECT_GT(fresh, 0.8f * alive);
    // The clip ends at 1.2 s and stops counting; the picture remembers when the body died.
    BodyCooling cooling;
    // The first sight of a body must leave its heat as the scene gave it. Cooling starts from
    // there, with no jump in the picture.
    cooling.apply(view);
    const float atFirstSight = view.models[0].heat;
    EXPECT_NEAR(atFirstSight, fresh, 1e-5f);
    float last = atFirstSight;
    for (int second = 1; second <= 5; ++second) {
        frames(60);
        // Needed before each apply, which changes the heats inside the view: a fresh collection
        // gives it the scene's own values to work on.
        find("deer");
        cooling.apply(view);
        // Less or equal, since a body that has reached its lowest heat stays there for the
        // remaining seconds.
        EXPECT_LE(view.models[0].heat, last);
        last = view.models[0].heat;
    }
    EXPECT_FALSE(clips->isPlaying());
    // By now the deer has been dead for 5.5 seconds: half a second before the loop and five within
    // it. In the view its heat settles at 0.95 of kCold, whereas bodyHeat itself, checked below,
    // ends at kCold.
    EXPECT_NEAR(last, ThermalLook::kCold * 0.95f, 1e-3f);
    EXPECT_EQ(cooling.tracked(), 1u);
    engine.destroy(&clips->object());
    frames(1);
    find("deer");
    cooling.apply(view);
    EXPECT_EQ(cooling.tracked(), 0u);  // a body gone from the picture is forgotten
    EXPECT_NEAR(ThermalLook::bodyHeat(true, ThermalLook::kCoolingSeconds), ThermalLook::kCold, 1e-6f);
    // For a living body the time is ignored: even 100 seconds gives exactly kAlive.
    EXPECT_EQ(ThermalLook::bodyHeat(false, 100.f), ThermalLook::kAlive);
}

TEST_F(SceneViewTest, MarkersInsideAnAnimalAreDrawnWhereTheirBonesTookThem) {
    addCamera({0, 2, -10});
    ClipAnimation* clips = animal("deer");
    SceneObject* headBone = clips->object().find("Armature/Hips/Neck/Head");
    Model* brain = model("box", headBone, {0, 0.02f, 0.05f});
    brain->marker = true;
    frames(1);
    const Vec3 standing = Vec3(find("box")->world[3]);
    clips->play("Bow");
    // At 60 frames a second this is about 1.17 seconds, past the end of the one-second clip, so
    // the neck has reached its last key.
    frames(70);  // the neck bent right down
    const ModelDraw* m = find("box");
    ASSERT_TRUE(m && m->seenThrough);
    EXPECT_LT(m->world[3].y, standing.y - 0.3f) << "it went down with the head";
    EXPECT_NEAR(glm::length(Vec3(m->world[3]) - brain->object().position()), 0.f, 1e-5f) << "drawn where it is";
}

TEST_F(SceneViewTest, TheRifleInHandTheCrosshairAndTheScopeFollowTheGun) {
    addCamera({0, 1.6f, 0});
    Gun* gun = eyes->add<Gun>();
    gun->zoomSteps = {40, 20, 10};
    model("rifle", eyes, {0.16f, -0.2f, 0.4f});
    model("tree", nullptr, {0, 0, 30});
    frames(1);
    // A static flag shared by all guns, so it outlives the test. Tests that clear it set it back
    // to true before they end, or later ones would find no crosshair.
    Gun::showCrosshair = true;
    const ModelDraw* rifle = find("rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(rifle->inHand);
    EXPECT_FALSE(find("tree")->inHand);
    EXPECT_TRUE(view.crosshair);
    EXPECT_FALSE(view.scope);
    gun->selectZoom(2);
    EXPECT_EQ(find("rifle"), nullptr);  // through the scope the rifle is not seen
    EXPECT_TRUE(view.scope);
    EXPECT_FALSE(view.crosshair);
    EXPECT_EQ(view.zoomIndex, 2);
    EXPECT_EQ(view.zoomSteps, 3);
    // Leaving the zoom first makes sure that the missing crosshair is due to the flag and not to
    // the scope.
    gun->zooming = false;
    Gun::showCrosshair = false;  // the pause menu hides it
    collectWorld(engine, 1.f, view);
    EXPECT_FALSE(view.crosshair);
    Gun::showCrosshair = true;
}

TEST_F(SceneViewTest, APanelThatPutsTheCrosshairAwayPutsTheScopesReticleAwayToo) {
    addCamera({0, 1.6f, 0});
    Gun* gun = eyes->add<Gun>();
    gun->zoomSteps = {40, 10};
    model("rifle", eyes, {0.16f, -0.2f, 0.4f});
    frames(1);
    gun->selectZoom(1);
    Gun::showCrosshair = false;  // a pause or end panel is up
    collectWorld(engine, 1.f, view);
    EXPECT_FALSE(view.scope) << "no reticle through the panel";
    EXPECT_FALSE(view.crosshair);
    // Being zoomed and showing the reticle are separate facts. The flag hides the reticle, while
    // the zoom stays on and keeps the rifle out of the view.
    EXPECT_TRUE(view.zoomed);
    EXPECT_EQ(find("rifle"), nullptr) << "the view behind the panel stays the scope's";
    Gun::showCrosshair = true;
    collectWorld(engine, 1.f, view);
    EXPECT_TRUE(view.scope);
}

TEST_F(SceneViewTest, HitEffectsAndBulletsAreReadAsWhatTheyStruckAndWhereTheyFly) {
    addCamera({0, 1.6f, 0});
    Model* rock = model("rock", nullptr, {10, 0, 20});
    rock->size = {3, 2, 2.6f};
    Model* tree = model("tree", nullptr, {-10, 0, 20});
    tree->size = {4.8f, 8, 4.8f};
    struct Case {
        const char* kind;
        Vec3 at;
        Surface expected;
    };
    // The points are chosen from the models' sizes. The rock is 2.6 deep around z = 20, so z =
    // 18.8 lies just within its near side at 18.7. The trunk point is 0.3 and 0.4 off the tree's
    // axis, half a metre in all, and y = 9 clears a tree 8 high.
    const Case cases[] = {
        {"blood", {10, 0.7f, 18.8f}, Surface::Flesh},  // blood is blood, even on a rock
        {"dust", {10, 0.7f, 18.8f}, Surface::Rock},    // on the rock's face
        {"dust", {-10.3f, 1.5f, 19.6f}, Surface::Wood},  // on the trunk
        {"dust", {-10, 9.f, 20}, Surface::Earth},      // above the crown's top
        {"dust", {0, 0, 20}, Surface::Earth},          // the open ground between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        Model* e = model(c.kind, nullptr, c.at);
        collectWorld(engine, 1.f, view);
        ASSERT_EQ(view.effects.size(), 1u);
        EXPECT_EQ(view.effects[0].surface, c.expected);
        EXPECT_EQ(view.effects[0].id, e->object().id());
        for (const ModelDraw& d : view.models) EXPECT_NE(d.recipe.kind, c.kind) << "not drawn as a model";
        // The effect must be gone before the next case, which expects to find exactly one in the
        // view.
        engine.destroy(&e->object());
        frames(1);
    }
    // A bullet is a tracer flying with its body's speed.
    Model* bullet = model("bullet", nullptr, {0, 1.5f, 5});
    RigidBody* body = bullet->object().add<RigidBody>();
    body->useGravity = false;
    body->setVelocity({0, 0, 800});
    // Collected without running a frame, so the bullet has not moved and its position can be
    // compared exactly.
    collectWorld(engine, 1.f, view);
    ASSERT_EQ(view.tracers.size(), 1u);
    EXPECT_EQ(view.tracers[0].velocity, Vec3(0, 0, 800));
    EXPECT_EQ(view.tracers[0].position, Vec3(0, 1.5f, 5));
}

TEST_F(SceneViewTest, MapMarksAndThePlayerAreRead) {
    addCamera({0, 2, 0});
    SceneObject* animalObject = engine.createObject("Lion");
    animalObject->setPosition({5, 0, 7});
    animalObject->add<MiniMapMarker>()->color = {1, 0, 0, 1};
    frames(1);
    collectWorld(engine, 1.f, view);
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_EQ(view.marks[0].position, Vec3(5, 0, 7));
    // This removes the marker component alone; the animal's object stays in the scene. The frame
    // after it lets the removal take effect.
    engine.destroy(animalObject->get<MiniMapMarker>());  // a killed animal loses its mark
    frames(1);
    collectWorld(engine, 1.f, view);
    EXPECT_TRUE(view.marks.empty());
}

TEST(ModelMeshes, MeshesAreSharedByKindVariantColourAndShapingSize) {
    const ModelRecipe tree{"tree", 1, {3, 5, 3}, {0.3f, 0.4f, 0.2f, 1}};
    ModelRecipe taller = tree;
    taller.size = {4, 8, 4};
    ModelRecipe other = tree;
    other.variant = 2;
    ModelRecipe greener = tree;
    greener.color.g = 0.5f;
    EXPECT_EQ(meshKey(tree), meshKey(taller));  // a tree's size is a stretch of one mesh
    EXPECT_NE(meshKey(tree), meshKey(other));
    EXPECT_NE(meshKey(tree), meshKey(greener));
    const ModelRecipe gate{"gate", 0, {8, 3, 0.4f}, {0.4f, 0.3f, 0.2f, 1}};
    ModelRecipe wider = gate;
    wider.size.x = 10;
    EXPECT_NE(meshKey(gate), meshKey(wider));  // a gate's posts keep their thickness

    MeshCache<Mesh> cache;
    // Six requests but three different keys: tree builds, taller finds tree's mesh, other builds,
    // tree is found again, greener builds, and other is found again.
    for (const ModelRecipe* r : std::vector<const ModelRecipe*>{&tree, &taller, &other, &tree, &greener, &other})
        cache.get(meshKey(*r), [&] { return buildModelMesh(*r); });
    EXPECT_EQ(cache.builds(), 3u);

    // Every kind the scenes name makes something to see; unknown kinds are boxes.
    for (const char* kind : {"tree", "rock", "grass", "box", "rifle", "jeep", "gate", "snow", "bullet", "flash",
                             "spark", "no-such-kind"}) {
        const Mesh m = buildModelMesh({kind, 0, {1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}});
        EXPECT_GT(m.triangleCount(), 0u) << kind;
    }
}

TEST_F(SceneViewTest, TheGroundMeshIsTheGroundBulletsHit) {
    SceneObject* ground = engine.createObject("Ground");
    ground->setPosition({-20, 1, -20});
    Terrain* t = ground->add<Terrain>();
    // Nine samples a side make 8 cells of 5 metres, hence the 81 vertices and 2 x 8 x 8 = 128
    // triangles expected below.
    t->resolution = 9;
    t->size = {40, 12, 40};
    t->seed = 5;
    t->featureSize = 8;
    t->generate();
    ground->add<TerrainCollider>();
    frames(1);
    const Mesh m = terrainMesh(*t, terrainColorsFor(*t));
    ASSERT_EQ(m.vertices.size(), 81u);
    ASSERT_EQ(m.triangleCount(), 2u * 8u * 8u);
    // Height of the mesh under a point: the triangle of its cell that holds it.
    auto meshHeight = [&](float wx, float wz) -> float {
        const Vec2 p(wx - ground->position().x, wz - ground->position().z);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                       c = m.vertices[m.indices[i + 2]].position;
            const Vec2 a2(a.x, a.z), b2(b.x, b.z), c2(c.x, c.z);
            const float d = (b2.y - c2.y) * (a2.x - c2.x) + (c2.x - b2.x) * (a2.y - c2.y);
            const float l1 = ((b2.y - c2.y) * (p.x - c2.x) + (c2.x - b2.x) * (p.y - c2.y)) / d;
            const float l2 = ((c2.y - a2.y) * (p.x - c2.x) + (a2.x - c2.x) * (p.y - c2.y)) / d;
            const float l3 = 1.f - l1 - l2;
            if (l1 >= -1e-5f && l2 >= -1e-5f && l3 >= -1e-5f)
                return ground->position().y + l1 * a.y + l2 * b.y + l3 * c.y;
        }
        return -1e9f;
    };
    int checked = 0;
    // The steps do not divide the 5 metre cells evenly, so the probes fall at varied places inside
    // them. There are 15 values of x and 13 of z, 195 probes in all.
    for (float x = -19.3f; x < 19.f; x += 2.7f)
        for (float z = -19.1f; z < 19.f; z += 3.1f) {
            RayHit hit;
            ASSERT_TRUE(engine.physics().raycast({x, 100, z}, {0, -1, 0}, 200.f, hit));
            EXPECT_NEAR(meshHeight(x, z), hit.point.y, 2e-3f) << x << "," << z;
            ++checked;
        }
    EXPECT_GT(checked, 150);
    // Every triangle faces up (counter-clockwise seen from above).
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.f);
    }
}

TEST_F(SceneViewTest, GroundPiecesCoverTheGridAndCoarseOnesKeepToItsSamples) {
    SceneObject* ground = engine.createObject("Ground");
    Terrain* t = ground->add<Terrain>();
    t->resolution = 41;  // 40 cells: pieces of 16, 16 and 8
    t->size = {80, 10, 80};
    t->featureSize = 10;
    t->generate();
    const TerrainColors colors = terrainColorsFor(*t);
    const auto fine = terrainPieces(*t, colors, 16, 1);
    // Three pieces along each side.
    ASSERT_EQ(fine.size(), 9u);
    std::size_t triangles = 0;
    for (const TerrainPiece& p : fine) triangles += p.mesh.triangleCount();
    EXPECT_EQ(triangles, terrainMesh(*t, colors).triangleCount());  // no skirts near the eye, no gaps
    // A stride of 2 or 4 keeps every second or fourth sample. A full piece of 16 x 16 cells has
    // 512 triangles when fine; at stride 4 its surface needs 32, and the skirt adds some.
    for (int stride : {2, 4}) {
        const auto coarse = terrainPieces(*t, colors, 16, stride);
        ASSERT_EQ(coarse.size(), fine.size());
        for (std::size_t i = 0; i < coarse.size(); ++i) {
            EXPECT_GT(coarse[i].mesh.triangleCount(), 0u);
            EXPECT_LT(coarse[i].mesh.triangleCount(), fine[i].mesh.triangleCount());
            // Every vertex on the surface is a grid sample at its own height; the rest hang below.
            for (const Vertex& v : coarse[i].mesh.vertices) {
                // Recovers the grid sample a vertex belongs to from its position. Skirt vertices
                // hang straight below a sample, so the height is checked as a ceiling and not for
                // equality.
                const int gx = int(std::lround(v.position.x / t->cellSizeX()));
                const int gz = int(std::lround(v.position.z / t->cellSizeZ()));
                EXPECT_LE(v.position.y, t->sample(gx, gz) + 1e-4f);
            }
            EXPECT_LT(coarse[i].min.y, fine[i].min.y);  // the skirt reaches below the ground
        }
    }
}

TEST_F(SceneViewTest, GroundPiecesWithAllTheirLevelsInOneMeshDrawTheSameTriangles) {
    SceneObject* ground = engine.createObject("Ground");
    Terrain* t = ground->add<Terrain>();
    t->resolution = 45;  // 44 cells: pieces of 16, 16 and 12 (12 is no multiple of 8: kept fine there)
    t->size = {88, 10, 88};
    t->featureSize = 10;
    t->generate();
    // Gives each grid sample its own colour, so a corner taken from the wrong sample shows up in
    // the comparison even where the ground is level.
    const GroundPaint paint = [](int x, int z) { return Vec4(float(x) * 0.01f, float(z) * 0.01f, 0.5f, 1.f); };
    std::vector<TerrainPieceLevels> merged;
    forEachTerrainPiece(*t, paint, 16, 4, [&](TerrainPieceLevels&& p) { merged.push_back(std::move(p)); });
    ASSERT_EQ(merged.size(), 9u);
    const auto same = [](const Vertex& a, const Vertex& b) {
        return a.position == b.position && a.normal == b.normal && a.color == b.color;
    };
    std::size_t separate = 0, together = 0;
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        // Levels 0 to 3 are strides 1, 2, 4 and 8.
        const auto pieces = terrainPieces(*t, paint, 16, 1 << level);
        ASSERT_EQ(pieces.size(), merged.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Mesh& alone = pieces[i].mesh;
            const TerrainPieceLevels& m = merged[i];
            // A level is a run of the merged mesh's index list: where it starts and how many
            // indices it has. The vertex numbers differ from those of the separate mesh, so the
            // corners are compared by what they point at.
            const TerrainPieceLevels::Run run = m.levels[std::size_t(level)];
            // Corner by corner, in the same order: the same triangles as the piece made alone.
            ASSERT_EQ(std::size_t(run.count), alone.indices.size());
            for (int k = 0; k < run.count; ++k)
                ASSERT_TRUE(same(m.mesh.vertices[m.mesh.indices[std::size_t(run.first + k)]],
                                 alone.vertices[alone.indices[std::size_t(k)]]))
                    << "piece " << i << " corner " << k;
            // A merged piece has one pair of bounds for all its levels, and it is held against the
            // finest piece.
            if (level == 0) {
                EXPECT_EQ(m.min, pieces[i].min);
                EXPECT_EQ(m.max, pieces[i].max);
            }
            // Adds up the vertices of all four levels as if each had its own mesh, to be weighed
            // against the merged meshes below.
            separate += alone.vertices.size();
        }
    }
    for (const TerrainPieceLevels& m : merged) together += m.mesh.vertices.size();
    EXPECT_LT(together, separate * 9 / 10);  // the coarse levels share the fine grid's vertices
}

} // namespace
} // namespace tg::test
