// Rays, sphere sweeps, sphere overlaps and collider bounds: what the bullet, the shooters'
// hit tests and the animals' ground checks ask of the world.

#include "physics/PhysicsFixture.h"

#include <functional>

namespace tg::test {
namespace {

// Puts colliders at known places, asks the physics world what a ray, swept sphere or overlap
// sphere meets, and compares the answers with distances worked out by hand. Objects go in through
// the fixture; after a move or a change of shape, a step or syncTransforms usually brings the
// world up to date before the next query. The tests do not count on raycastAll's own order, so the
// first helper sorts its hits by distance and the second turns them into a list of names that one
// assertion can compare. Unit boxes keep the sums short: one centred at x = 5 is met at 4.5.
std::vector<RayHit> sortedHits(PhysicsWorld& w, const Vec3& from, const Vec3& dir, float len,
                               std::uint32_t mask = kDefaultRaycastMask, bool triggers = true) {
    std::vector<RayHit> hits;
    w.raycastAll(from, dir, len, hits, mask, triggers);
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

// Keeps the order of the hits, so one vector comparison checks order, number and duplicates
// together. Each hit's object is dereferenced, so hits must be read before their objects are
// destroyed.
std::vector<std::string> names(const std::vector<RayHit>& hits) {
    std::vector<std::string> n;
    for (const auto& h : hits) n.push_back(h.object->name());
    return n;
}

struct PhysicsRaycast : PhysicsFixture {
    // Three boxes on the x axis, made far one first so that creation order cannot pass for distance order.
    void threeBoxes() {
        // Half a unit to each side of the centres puts the boxes at 14.5 to 15.5, 4.5 to 5.5 and
        // 9.5 to 10.5; the ray lengths and start points in the tests are picked to fall in the
        // gaps between them.
        box("far", Vec3(15, 0, 0), Vec3(1));
        box("near", Vec3(5, 0, 0), Vec3(1));
        box("middle", Vec3(10, 0, 0), Vec3(1));
    }
};

// A ray through a box crosses two faces, but only the one it enters by may be reported. The normal
// points back at the ray's origin, hence -1 on x.
TEST_F(PhysicsRaycast, AllHitsReportsEveryBoxOnceAtItsNearFace) {
    threeBoxes();
    const auto hits = sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f);
    // Has to be an ASSERT: the loop below indexes faces by the number of hits, and a fourth hit
    // would read past its three entries.
    ASSERT_EQ(names(hits), (std::vector<std::string>{"near", "middle", "far"}));
    const float faces[] = {4.5f, 9.5f, 14.5f};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, faces[i], 1e-3f);
        EXPECT_NEAR(hits[i].point.x, faces[i], 1e-3f);
        EXPECT_NEAR(hits[i].normal.x, -1.f, 1e-3f);
        EXPECT_EQ(hits[i].collider, hits[i].object->get<BoxCollider>());
    }
}

// Length is measured in world units, not in multiples of the direction. With direction (7, 0, 0)
// and length 12 the ray ends at 12, not at 84, so the box that starts at 14.5 stays out of reach.
TEST_F(PhysicsRaycast, RaysStopAtTheirLengthAndStartAtTheirOrigin) {
    threeBoxes();
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 12.f)), (std::vector<std::string>{"near", "middle"}));
    // Starting at 12 leaves two boxes behind the origin, and a ray must not look backwards.
    EXPECT_EQ(names(sortedHits(world(), Vec3(12, 0, 0), Vec3(1, 0, 0), 100.f)), (std::vector<std::string>{"far"}));
    EXPECT_TRUE(sortedHits(world(), Vec3(0), Vec3(-1, 0, 0), 100.f).empty());
    // An unnormalised direction means the same ray.
    EXPECT_EQ(sortedHits(world(), Vec3(0), Vec3(7, 0, 0), 12.f).size(), 2u);
}

TEST_F(PhysicsRaycast, NearestHitIsTheClosestWhateverTheCreationOrder) {
    threeBoxes();
    RayHit hit;
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    EXPECT_EQ(hit.object->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // From the other side the first face is at 15.5, and its normal points to +x, towards the new
    // origin. The same RayHit is passed again, so the answer has to replace what the last cast
    // left in it.
    ASSERT_TRUE(world().raycast(Vec3(30, 0, 0), Vec3(-1, 0, 0), 100.f, hit));
    EXPECT_EQ(hit.object->name(), "far");
    EXPECT_NEAR(hit.normal.x, 1.f, 1e-3f);
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 1, 0), 100.f, hit));
}

// A collider is seen when the bit of its layer is set in the mask. Layer 2 is missing from the
// default mask, so the middle box vanishes from a plain cast while the one on layer 9 stays.
TEST_F(PhysicsRaycast, LayerMasksChooseWhatRaysSee) {
    threeBoxes();
    // No step or sync follows the two layer changes, so the casts have to see them at once.
    engine.findByName("middle")->setLayer(2);
    engine.findByName("far")->setLayer(9);
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f)), (std::vector<std::string>{"near", "far"}));
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f, kAllLayers)),
              (std::vector<std::string>{"near", "middle", "far"}));
    // Names two layers and nothing else, so the near box, left on the layer it was created with,
    // drops out.
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f, layerBit(9) | layerBit(2))),
              (std::vector<std::string>{"middle", "far"}));
    RayHit hit;
    // Starts at 7, between the near box and the middle one. The first box in the way is therefore
    // the masked one, and the ray has to pass through it to the next.
    ASSERT_TRUE(world().raycast(Vec3(7, 0, 0), Vec3(1, 0, 0), 100.f, hit));
    EXPECT_EQ(hit.object->name(), "far") << "the nearest hit skips layer 2 too";
    // Layer 2 is bit 1 << 2 = 4, so the mask is every bit but that one.
    EXPECT_EQ(kDefaultRaycastMask, ~std::uint32_t{4});
}

TEST_F(PhysicsRaycast, TriggersAreHitUnlessLeftOut) {
    // Two units wide, the trigger spans 4 to 6 and stands squarely in front of the wall.
    box("zone", Vec3(5, 0, 0), Vec3(2), true);
    box("wall", Vec3(10, 0, 0), Vec3(1));
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f)), (std::vector<std::string>{"zone", "wall"}));
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f, kDefaultRaycastMask, false)),
              (std::vector<std::string>{"wall"}));
    RayHit hit;
    // With triggers left out the nearest hit must be the wall behind. A query that found the zone
    // first and then dropped it would wrongly come back empty.
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit, kDefaultRaycastMask, false));
    EXPECT_EQ(hit.object->name(), "wall");
}

// Covers three ways to leave the world: an inactive object, a disabled collider and a destroyed
// object. The first two can be undone, and the collider must then be hit again.
TEST_F(PhysicsRaycast, CollidersOutOfTheWorldAreNotHit) {
    threeBoxes();
    // Pointers are taken while both are still switched on, so bringing them back needs no lookup
    // by name.
    SceneObject* near = engine.findByName("near");
    auto* middle = engine.findByName("middle")->get<BoxCollider>();
    near->setActive(false);
    middle->setEnabled(false);
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f)), (std::vector<std::string>{"far"}));
    near->setActive(true);
    middle->setEnabled(true);
    EXPECT_EQ(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f).size(), 3u);
    engine.destroy(engine.findByName("far"));
    // Destruction is checked only after a step, unlike the switches above, which are checked
    // straight away.
    steps(1);
    EXPECT_EQ(names(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f)), (std::vector<std::string>{"near", "middle"}));
    // The count also catches a collider that stays registered but no longer answers rays.
    EXPECT_EQ(world().colliderCount(), 2u);
}

TEST_F(PhysicsRaycast, MovedTurnedAndResizedCollidersAreHitWhereTheyAreNow) {
    SceneObject* b = box("b", Vec3(5, 0, 0), Vec3(1));
    RayHit hit;
    // Makes sure the world already holds the box at its first place, so that the later casts would
    // expose a stale pose.
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    b->setPosition(Vec3(20, 0, 0));
    steps(1);
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);

    // Within one frame stage an explicit sync is what makes a teleport visible.
    b->setPosition(Vec3(30, 0, 0));
    world().syncTransforms();
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);

    b->setLocalScale(Vec3(4, 1, 1));
    // The centre offset is scaled with the object: 0.25 * 4 moves the box to x = 31, and its half
    // width is now 2, so the near face is at 31 - 2 = 29.
    b->get<BoxCollider>()->center = Vec3(0.25f, 0, 0);  // 1 unit towards +x once scaled
    world().syncTransforms();
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    EXPECT_NEAR(hit.distance, 29.f, 1e-3f);

    // The quarter turn carries the offset from x to z, so the box is centred on x = 30 again with
    // a half width of 0.5 along the ray: 30 - 0.5 = 29.5. Along z it reaches from -3 to 1, so the
    // ray at z = 0 still meets it.
    b->setRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)));  // long side now along z
    world().syncTransforms();
    ASSERT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
}

TEST_F(PhysicsRaycast, EveryShapeFieldChangedInPlaceReshapesTheCollider) {
    // Each collider stands at x = 10; a ray from the origin along +x (or down from above)
    // meets its near side, and a field written after the collider entered the world moves it.
    struct Case {
        const char* name;
        // Adds the collider with its default sizes, on which the distances in `before` rest: a box
        // 1 wide, a radius of 0.5 for the round shapes, and a height of 2 for capsules and movers.
        std::function<Collider*(SceneObject&)> make;
        // Takes the base type so that one table can hold all the shapes. The casts inside are
        // valid only because each row changes the same type that its own `make` adds; keep the two
        // in step when adding a row.
        std::function<void(Collider&)> change;
        bool fromAbove;
        float before, after;
    };
    // Two rows traced: a box widened to 3 reaches 1.5 from its centre, so its side moves from 9.5
    // to 10 - 1.5 = 8.5. A capsule grown from 2 to 4 has its top at y = 2 instead of 1, so a ray
    // from y = 10 travels 8 instead of 9.
    const Case cases[] = {
        {"box size", [](SceneObject& o) { return o.add<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(3, 1, 1); }, false, 9.5f, 8.5f},
        {"box centre", [](SceneObject& o) { return o.add<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).center = Vec3(-1, 0, 0); }, false, 9.5f, 8.5f},
        {"sphere radius", [](SceneObject& o) { return o.add<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.5f; }, false, 9.5f, 8.5f},
        {"sphere centre", [](SceneObject& o) { return o.add<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).center = Vec3(-1, 0, 0); }, false, 9.5f, 8.5f},
        {"capsule radius", [](SceneObject& o) { return o.add<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1.f; }, false, 9.5f, 9.f},
        {"capsule height", [](SceneObject& o) { return o.add<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4.f; }, true, 9.f, 8.f},
        {"capsule direction", [](SceneObject& o) { return o.add<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }, false, 9.5f, 9.f},
        {"mover radius", [](SceneObject& o) { return o.add<CharacterMover>(); },
         [](Collider& c) { static_cast<CharacterMover&>(c).radius = 1.f; }, false, 9.5f, 9.f},
        {"mover height", [](SceneObject& o) { return o.add<CharacterMover>(); },
         [](Collider& c) { static_cast<CharacterMover&>(c).height = 4.f; }, true, 9.f, 8.f},
        {"mover centre", [](SceneObject& o) { return o.add<CharacterMover>(); },
         [](Collider& c) { static_cast<CharacterMover&>(c).center = Vec3(-1, 0, 0); }, false, 9.5f, 8.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one position, so a collider left from the last case would be hit in
        // place of the new one.
        engine.newEmptyScene("reshape");
        SceneObject* o = engine.createObject("thing");
        o->setPosition(Vec3(10, 0, 0));
        Collider* c = k.make(*o);
        // Height cannot be seen from the side, where only the radius shows, so those cases look
        // down on the top.
        const Vec3 from = k.fromAbove ? Vec3(10, 10, 0) : Vec3(0);
        const Vec3 dir = k.fromAbove ? Vec3(0, -1, 0) : Vec3(1, 0, 0);
        RayHit hit;
        world().syncTransforms();
        ASSERT_TRUE(world().raycast(from, dir, 100.f, hit));
        EXPECT_NEAR(hit.distance, k.before, 1e-3f);
        k.change(*c);
        // Only a step runs between the write and the cast. The fields are plain members and
        // nothing announces the change, so the world has to notice it by itself.
        steps(1);
        ASSERT_TRUE(world().raycast(from, dir, 100.f, hit));
        EXPECT_NEAR(hit.distance, k.after, 1e-3f);
    }
}

TEST_F(PhysicsRaycast, ChildCollidersFollowTheirParent) {
    SceneObject* parent = engine.createObject("animal");
    SceneObject* head = engine.createObject("head", parent);
    head->setLocalPosition(Vec3(0, 1, 0));
    head->add<SphereCollider>()->radius = 0.25f;
    // Only the parent moves, and after the child's collider was added. The head ends at (10, 1,
    // 0), and its radius of 0.25 puts the hit at 9.75.
    parent->setPosition(Vec3(10, 0, 0));
    steps(1);
    RayHit hit;
    ASSERT_TRUE(world().raycast(Vec3(0, 1, 0), Vec3(1, 0, 0), 100.f, hit));
    // The hit names the object that carries the collider, not the root of the hierarchy.
    EXPECT_EQ(hit.object, head);
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
}

// Both colliders belong to one rigid body, yet a ray reports them one by one, with the collider
// that was struck. The box centred at 9 is met at 8.5, the sphere centred at 11 at 10.5.
TEST_F(PhysicsRaycast, EachColliderOfABodyIsHitOnItsOwn) {
    SceneObject* deer = engine.createObject("deer");
    deer->setPosition(Vec3(10, 0, 0));
    auto* body = deer->add<RigidBody>();
    body->useGravity = false;
    auto* front = deer->add<BoxCollider>();
    front->center = Vec3(-1, 0, 0);
    auto* back = deer->add<SphereCollider>();
    back->center = Vec3(1, 0, 0);
    back->radius = 0.5f;
    world().syncTransforms();
    const auto hits = sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, front);
    EXPECT_NEAR(hits[0].distance, 8.5f, 1e-3f);
    EXPECT_EQ(hits[1].collider, back);
    EXPECT_NEAR(hits[1].distance, 10.5f, 1e-3f);
    EXPECT_EQ(front->attachedRigidBody(), body);
    EXPECT_EQ(back->attachedRigidBody(), body);
    // Disabling the body must cut the link at once and leave both shapes in the world; no sync or
    // step comes between this and the checks.
    body->setEnabled(false);
    EXPECT_EQ(front->attachedRigidBody(), nullptr);
    EXPECT_EQ(sortedHits(world(), Vec3(0), Vec3(1, 0, 0), 100.f).size(), 2u) << "the colliders stay without their body";
}

TEST_F(PhysicsRaycast, ABumpyTerrainCountsOnceInAllHits) {
    SceneObject* ground = engine.createObject("ground");
    auto* t = ground->add<Terrain>();
    // 65 samples over 64 units give cells one unit wide, and the short feature size makes many
    // hills along the ray.
    t->resolution = 65;
    t->size = Vec3(64, 10, 64);
    t->featureSize = 8.f;
    t->generate();
    ground->add<TerrainCollider>();
    // A level ray at mid height goes in and out of many hills.
    const float y = (t->minHeight() + t->maxHeight()) * 0.5f;
    std::vector<RayHit> hits;
    // Starts one unit before the terrain's edge and, with a length of 70, ends 5 past the far one,
    // so it crosses the whole ground.
    world().raycastAll(Vec3(-1, y, 20), Vec3(1, 0, 0), 70.f, hits);
    ASSERT_EQ(hits.size(), 1u);
    RayHit nearest;
    ASSERT_TRUE(world().raycast(Vec3(-1, y, 20), Vec3(1, 0, 0), 70.f, nearest));
    // The single hit kept must be the first entry, not just any of the crossings.
    EXPECT_NEAR(hits[0].distance, nearest.distance, 1e-4f);
    EXPECT_EQ(hits[0].collider, ground->get<TerrainCollider>());
}

TEST_F(PhysicsRaycast, RaysHitMeshesAndMovers) {
    SceneObject* rock = engine.createObject("rock");
    rock->setPosition(Vec3(0, 0, 10));
    auto* mesh = rock->add<MeshCollider>();
    // One upright square facing the ray, made of two triangles.
    ASSERT_TRUE(mesh->setMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}));
    CharacterMover* m = mover("hunter", Vec3(0, -0.9f, 5));
    world().syncTransforms();
    const auto hits = sortedHits(world(), Vec3(0), Vec3(0, 0, 1), 100.f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, m);
    // The mover stands at z = 5 and its radius of 0.4 brings its side to 4.6.
    EXPECT_NEAR(hits[0].distance, 4.6f, 5e-3f);
    EXPECT_EQ(hits[1].collider, mesh);
    EXPECT_NEAR(hits[1].distance, 10.f, 1e-3f);
    // Wound as listed, the triangles face +z, while the ray comes from the -z side. The expected
    // normal shows that a mesh hit reports the side that was struck, whatever the winding.
    EXPECT_NEAR(hits[1].normal.z, -1.f, 1e-3f);
}

TEST_F(PhysicsRaycast, BadMeshesAreRefusedWithOneLine) {
    auto* mesh = engine.createObject("rock")->add<MeshCollider>();
    // Two vertices allow only the indices 0 and 1.
    EXPECT_FALSE(mesh->setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_TRUE(Log::contains("index 2 is past the 2 vertices"));
    EXPECT_FALSE(mesh->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}));
    EXPECT_TRUE(Log::contains("not a multiple of 3"));
    EXPECT_EQ(mesh->triangleCount(), 0u);
    RayHit hit;
    // Goes through (0.2, 0.2), which lies inside the triangle of the second mesh, so a refused
    // mesh that was partly kept would be hit here.
    EXPECT_FALSE(world().raycast(Vec3(0.2f, 0.2f, -5), Vec3(0, 0, 1), 10.f, hit));
}

// Five bad rays are sent: a zero and a NaN direction, a NaN length, a NaN origin and a negative
// length. All must come back empty, and together they may leave one line, so that a bad ray cast
// each frame cannot flood the log.
TEST_F(PhysicsRaycast, BadRaysHitNothingAndSaySoOnce) {
    threeBoxes();
    RayHit hit;
    std::vector<RayHit> hits;
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0), 100.f, hit));
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(NAN, 0, 0), 100.f, hit));
    // A NaN compares false with everything, so a plain test for a negative length would let this
    // one through.
    world().raycastAll(Vec3(0), Vec3(1, 0, 0), NAN, hits);
    EXPECT_TRUE(hits.empty());
    world().raycastAll(Vec3(NAN, 0, 0), Vec3(1, 0, 0), 100.f, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(1, 0, 0), -1.f, hit));
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("direction must be finite") != std::string::npos; }),
              1);
    // An endless ray is cut, not refused.
    EXPECT_TRUE(world().raycast(Vec3(0), Vec3(1, 0, 0), INFINITY, hit));
}

// The post covers z from 0.3 to 1.3. A ray along z = 0 passes 0.3 beside it, while a sphere of
// radius 0.5 catches its edge.
TEST_F(PhysicsRaycast, SphereCastsHitWhatAThinRayWouldMiss) {
    box("post", Vec3(10, 0, 0.8f), Vec3(1));
    RayHit hit;
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(1, 0, 0), 100.f, hit));
    ASSERT_TRUE(world().sphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100.f, hit));
    EXPECT_EQ(hit.object->name(), "post");
    // The sphere's side meets the near face's edge (x 9.5, z 0.3) when its centre is 0.4 short of it.
    EXPECT_NEAR(hit.distance, 9.1f, 0.03f);
    EXPECT_NEAR(hit.point.x, 9.5f, 0.03f);
    EXPECT_NEAR(hit.point.z, 0.3f, 0.03f);
    // The mask leaves out bit 0, the layer the post is on, so the sweep must pass it by.
    EXPECT_FALSE(world().sphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100.f, hit, ~std::uint32_t{1}));
    EXPECT_FALSE(world().sphereCast(Vec3(0), -1.f, Vec3(1, 0, 0), 100.f, hit));
}

// Seen from the centre, a begins at 0.5 and b at 0.7, both within the radius of 1, while c begins
// at 2.5. The spheres of d come as near as 1 - 0.3 = 0.7 and 1.2 - 0.5 = 0.7.
TEST_F(PhysicsRaycast, OverlapSphereFindsEachTouchingColliderOnce) {
    box("a", Vec3(1, 0, 0), Vec3(1));
    box("b", Vec3(-1.2f, 0, 0), Vec3(1), true);
    box("c", Vec3(0, 0, 3), Vec3(1));
    SceneObject* d = engine.createObject("d");
    d->setPosition(Vec3(0, 1, 0));
    d->add<RigidBody>()->useGravity = false;
    d->add<SphereCollider>()->radius = 0.3f;
    d->add<SphereCollider>()->center = Vec3(0, 0.2f, 0);
    std::vector<Collider*> found;
    world().overlapSphere(Vec3(0), 1.f, found);
    std::vector<std::string> n;
    for (Collider* c : found) n.push_back(c->object().name());
    std::sort(n.begin(), n.end());
    EXPECT_EQ(n, (std::vector<std::string>{"a", "b", "d", "d"})) << "two colliders of d, each once";
    // The list still holds b, a trigger, from the call before. The check below passes only if the
    // query replaces the contents instead of adding to them.
    world().overlapSphere(Vec3(0), 1.f, found, kDefaultRaycastMask, false);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](Collider* c) { return c->isTrigger; }), 0);
    engine.findByName("a")->setLayer(2);
    world().syncTransforms();
    world().overlapSphere(Vec3(0), 1.f, found);
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](Collider* c) { return c->object().name() == "a"; }));
}

// Bounds are read straight after the changes, with no sync or step, so they must come from the
// current pose and fields.
TEST_F(PhysicsRaycast, BoundsFollowPoseScaleAndShape) {
    SceneObject* b = box("b", Vec3(1, 2, 3), Vec3(2));
    b->setRotation(glm::angleAxis(glm::radians(45.f), Vec3(0, 1, 0)));
    const Bounds bb = b->get<BoxCollider>()->bounds();
    // A square with a half width of 1, turned by 45 degrees, reaches cos 45 + sin 45 = 1.414 along
    // x; the height is not affected.
    EXPECT_NEAR(bb.extents().x, std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(bb.extents().y, 1.f, 1e-4f);
    EXPECT_NEAR(bb.center().z, 3.f, 1e-4f);

    SceneObject* s = sphere("s", Vec3(0, 5, 0), 0.5f);
    // A sphere cannot be stretched, so its radius takes the largest scale: 0.5 * 3 = 1.5 on all
    // axes. The centre offset is scaled by its own axis: 5 + 1 * 3 = 8.
    s->setLocalScale(Vec3(1, 3, 2));
    s->get<SphereCollider>()->center = Vec3(0, 1, 0);
    const Bounds sb = s->get<SphereCollider>()->bounds();
    EXPECT_NEAR(sb.center().y, 8.f, 1e-4f);
    EXPECT_NEAR(sb.extents().x, 1.5f, 1e-4f);

    SceneObject* c = engine.createObject("c");
    auto* cap = c->add<CapsuleCollider>();
    cap->direction = 0;
    cap->radius = 0.5f;
    // Height includes the round ends, so the reach along the capsule is 4 / 2 = 2, without the
    // radius on top.
    cap->height = 4.f;
    const Bounds cb = cap->bounds();
    EXPECT_NEAR(cb.extents().x, 2.f, 1e-4f);
    EXPECT_NEAR(cb.extents().y, 0.5f, 1e-4f);

    CharacterMover* m = mover("m", Vec3(0, 10, 0));
    m->object().setRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 0, 1)));  // leaning over: still upright
    const Bounds mb = m->bounds();
    EXPECT_NEAR(mb.extents().y, 0.9f, 1e-4f);
    EXPECT_NEAR(mb.extents().x, 0.4f, 1e-4f);
    EXPECT_TRUE(mb.contains(mb.center()));
}

} // namespace
} // namespace tg::test
