// The physics world answers some questions without Bullet's general tests: the ground under
// a mover's foot, a foot sphere swept against the ground, trigger zones touching the ground,
// trigger boxes touching boxes. Each answer is checked here against Bullet's own test of the
// same shapes, over many placements on hilly ground.

#include "physics/PhysicsFixture.h"
#include "platform/physics/Heightfield.h"
#include "platform/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include <cmath>
#include <cstdint>

namespace tg::test {
namespace {

// Compares the physics world's quick answers about ground and trigger boxes with Bullet's general
// tests, over many pseudo-random placements on one hilly terrain. The fixture builds that terrain
// around the origin, gives access to the Bullet objects behind the colliders and makes a height
// field view of the ground. Each test places a shape, gets both answers and expects them to agree,
// leaving out near-touching cases where rounding may decide. Where both outcomes matter, the tests
// also count them, so that agreement on nothing but misses cannot pass.
struct Lcg {
    std::uint32_t s = 2024u;
    // Unsigned overflow wraps, which is what keeps the sequence going. The top 24 bits, divided by
    // 2 to the 24th, fit a float exactly, so the result lies from 0 up to but not including 1. The
    // seed is fixed and each test has its own fixture, so a test does not depend on which others
    // ran.
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) * (1.f / 16777216.f);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

/// Bullet's own answer for a pair: the smallest distance its closest-points test reports
/// (negative when they overlap), or a large number when it reports nothing.
struct Closest : btCollisionWorld::ContactResultCallback {
    float distance = 1e9f;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // Bullet may report several points for one pair. The smallest distance is the deepest
        // overlap, and the start value stays when no point is reported.
        distance = std::min(distance, static_cast<float>(cp.getDistance()));
        return 0;
    }
};

struct PhysicsShortcut : PhysicsFixture {
    SceneObject* ground = nullptr;
    Terrain* terrain = nullptr;
    Lcg r;

    void SetUp() override {
        // The base fixture has to be set up first, as the lines below already use its engine.
        PhysicsFixture::SetUp();
        ground = engine.createObject("ground");
        // Moves the 64 unit square so that it covers -32 to 32 on both axes. With 33 samples a
        // side, each cell is 2 units wide.
        ground->setPosition(Vec3(-32, 0, -32));
        terrain = ground->add<Terrain>();
        terrain->resolution = 33;
        terrain->size = Vec3(64, 10, 64);
        terrain->featureSize = 12.f;
        terrain->generate();
        ground->add<TerrainCollider>();
        // The view and the pair tests read Bullet's own object, so the ground's pose must have
        // reached it before a test begins.
        world().syncTransforms();
    }

    // Needs an object whose collider is already in the world, as the slot is dereferenced
    // unchecked.
    btCollisionObject& bulletObject(SceneObject& o) { return *o.get<Collider>()->slot()->object; }

    float bulletDistance(SceneObject& a, SceneObject& b) {
        // Objects may have been placed or turned since the last step, and the pair test reads only
        // the poses Bullet holds.
        world().syncTransforms();
        Closest cb;
        world().impl().world.contactPairTest(&bulletObject(a), &bulletObject(b), cb);
        return cb.distance;
    }

    detail::HeightfieldView view() {
        const detail::ColliderSlot& s = *ground->get<TerrainCollider>()->slot();
        // The offset comes from the Bullet object, so both sides of a comparison use the same
        // origin.
        return detail::HeightfieldView(*s.grid, toVec3(s.object->getWorldTransform().getOrigin()));
    }

    // Stays 4 units inside the edges, so that moderately sized shapes still have ground beneath
    // them. The height is measured straight up, not square to the slope, and a negative one puts
    // the point below the ground.
    Vec3 anywhere(float above) {
        const float x = r.range(-28, 28), z = r.range(-28, 28);
        return Vec3(x, terrain->heightAt(x, z) + above, z);
    }
};

TEST_F(PhysicsShortcut, GroundHeightIsWhereADownwardRayMeetsTheTriangles) {
    const detail::HeightfieldView g = view();
    for (int i = 0; i < 200; ++i) {
        const Vec3 p = anywhere(0.f);
        RayHit hit;
        // Starts at 50, far above terrain that is at most 10 high, so the ray meets the surface
        // from above.
        ASSERT_TRUE(world().raycast(Vec3(p.x, 50, p.z), Vec3(0, -1, 0), 100.f, hit));
        EXPECT_NEAR(g.surfaceY(p.x, p.z), hit.point.y, 2e-3f) << "at " << p.x << ", " << p.z;
    }
}

TEST_F(PhysicsShortcut, HighestAndLowestGroundUnderARectangleBoundEveryRay) {
    const detail::HeightfieldView g = view();
    for (int i = 0; i < 50; ++i) {
        const Vec3 c = anywhere(0.f);
        const float hx = r.range(0.1f, 6.f), hz = r.range(0.1f, 6.f);
        float lo = 0.f, hi = 0.f;
        // With a centre up to 28 and a half size up to 6, the rectangle can reach 34, past the
        // edge at 32, and must still get an answer for the part over the ground.
        ASSERT_TRUE(g.rangeUnder(c.x - hx, c.z - hz, c.x + hx, c.z + hz, lo, hi));
        float seenLo = 1e9f, seenHi = -1e9f;
        // Takes 21 by 21 samples a tenth of the half size apart, from one side of the rectangle to
        // the other. They are clamped to the edge because only ground that exists can count.
        for (int k = 0; k <= 20; ++k)
            for (int m = 0; m <= 20; ++m) {
                const float y = g.surfaceY(std::clamp(c.x - hx + hx * 0.1f * k, -32.f, 32.f), std::clamp(c.z - hz + hz * 0.1f * m, -32.f, 32.f));
                seenLo = std::min(seenLo, y);
                seenHi = std::max(seenHi, y);
            }
        EXPECT_LE(lo, seenLo + 1e-4f);
        EXPECT_GE(hi, seenHi - 1e-4f);
        // Exact, not merely a bound: a dense grid of samples comes close to both.
        EXPECT_NEAR(lo, seenLo, 0.5f);
        EXPECT_NEAR(hi, seenHi, 0.5f);
    }
}

TEST_F(PhysicsShortcut, FootSweepMeetsTheGroundWhereBulletsSweepDoes) {
    const detail::HeightfieldView g = view();
    // The local name hides the fixture's member, hence the explicit this on the right.
    btCollisionObject& ground = bulletObject(*this->ground);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const float radius = r.range(0.2f, 0.8f);
        // The gap is vertical, so on a slope the sphere can start closer to the ground than the
        // number says, or even touch it.
        const Vec3 from = anywhere(radius + r.range(0.05f, 2.f));
        const Vec3 to = from + Vec3(r.range(-3, 3), r.range(-4, 1), r.range(-3, 3));
        btSphereShape sphere(radius);
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(toBt(from));
        b.setOrigin(toBt(to));
        btCollisionWorld::ClosestConvexResultCallback cb(a.getOrigin(), b.getOrigin());
        btCollisionWorld::objectQuerySingle(&sphere, a, b, &ground, ground.getCollisionShape(), ground.getWorldTransform(), cb, 0.f);
        detail::GroundHit mine;
        const bool met = g.sweepSphere(from, to, radius, mine);
        const float len = glm::length(to - from);
        // Has to come before the comparison: when the sphere touches at the very start, the two
        // sweeps may fairly disagree on whether that is a hit.
        if (cb.hasHit() && static_cast<float>(cb.m_closestHitFraction) * len < 0.02f) continue;  // a graze at the start
        ASSERT_EQ(met, cb.hasHit()) << "sweep " << i;
        if (!met) continue;
        ++hits;
        // Compares distances travelled, not fractions, so that the tolerance means the same for
        // short and long sweeps.
        EXPECT_NEAR(mine.fraction * len, static_cast<float>(cb.m_closestHitFraction) * len, 0.02f) << "sweep " << i;
        // A dot product of 0.95 allows about 18 degrees between the normals.
        EXPECT_GT(glm::dot(mine.normal, glm::normalize(toVec3(cb.m_hitNormalWorld))), 0.95f) << "sweep " << i;
    }
    EXPECT_GT(hits, 100) << "the sweeps should mostly reach the ground";
}

TEST_F(PhysicsShortcut, FootDepthInTheGroundIsBulletsPenetration) {
    const detail::HeightfieldView g = view();
    for (int i = 0; i < 200; ++i) {
        const float radius = r.range(0.2f, 0.8f);
        // From a fifth of the radius above the ground, deeply sunk, to 1.2 times the radius, which
        // on level ground is just clear of it.
        const Vec3 c = anywhere(r.range(0.2f, 1.2f) * radius);
        SceneObject* ball = sphere("ball", c, radius);
        const float bullet = bulletDistance(*ball, *ground);
        Vec3 push(0.f);
        const float depth = g.sphereDepth(c, radius, push);
        if (bullet < 0.f) {
            // The signs differ: Bullet gives a negative distance for an overlap, the view a
            // positive depth.
            EXPECT_NEAR(depth, -bullet, 0.01f) << "ball " << i;
            EXPECT_GT(push.y, 0.f);
        } else {
            EXPECT_LT(depth, 0.01f) << "ball " << i;
        }
        engine.destroy(ball);
        // A frame of zero length follows the destroy, so the old ball is dealt with before the
        // next one is placed while no time passes.
        engine.runFrame(0.f);
    }
}

TEST_F(PhysicsShortcut, ABallBelowTheGroundIsPushedStraightUp) {
    const Vec3 p = anywhere(-3.f);
    Vec3 push(0.f);
    // The centre itself is 3 below the surface, so the depth must not be capped at the radius of
    // 0.4.
    EXPECT_GT(view().sphereDepth(p, 0.4f, push), 3.f);
    EXPECT_EQ(push, Vec3(0, 1, 0));
}

/// Places `n` trigger zones of every kind on, above and in the ground, steps once, and
/// compares each zone's enter notice for the ground with Bullet's own test of the pair.
TEST_F(PhysicsShortcut, TriggerZonesTouchTheGroundExactlyWhenBulletSaysSo) {
    struct Zone {
        SceneObject* object;
        NoticeLog* log;
        // Filled in later, once all the zones stand in their places.
        float bullet;
    };
    std::vector<Zone> zones;
    for (int i = 0; i < 240; ++i) {
        const Vec3 p = anywhere(r.range(-2.f, 3.f));
        SceneObject* o = nullptr;
        // Gives 60 zones of each kind: level boxes, turned boxes, spheres and capsules.
        switch (i % 4) {
        case 0:
            o = box("zone", p, Vec3(r.range(0.2f, 8.f), r.range(0.2f, 4.f), r.range(0.2f, 8.f)), true);
            break;  // square to the grid
        case 1:
            o = box("zone", p, Vec3(r.range(0.2f, 3.f), r.range(0.2f, 3.f), r.range(0.2f, 3.f)), true);
            // The y part of the axis is fixed at 1, so the vector cannot be zero and can be
            // normalised.
            o->setRotation(glm::angleAxis(r.range(0, 6.28f), glm::normalize(Vec3(r.range(-1, 1), 1, r.range(-1, 1)))));
            break;
        case 2: o = sphere("zone", p, r.range(0.2f, 2.f), true); break;
        default: {
            o = engine.createObject("zone");
            o->setPosition(p);
            auto* c = o->add<CapsuleCollider>();
            c->radius = r.range(0.2f, 0.8f);
            // At least 1.8 against two radii of at most 1.6, so a straight part remains between
            // the round ends.
            c->height = r.range(1.8f, 4.f);
            c->isTrigger = true;
            o->setRotation(glm::angleAxis(r.range(0, 3.f), Vec3(1, 0, 0)));
        }
        }
        zones.push_back({o, o->add<NoticeLog>(), 0.f});
    }
    // Bullet is asked before the step, at the same poses the step will then judge.
    for (Zone& z : zones) z.bullet = bulletDistance(*z.object, *ground);
    steps(1);
    int touching = 0, apart = 0;
    for (const Zone& z : zones) {
        if (std::fabs(z.bullet) < 0.05f) continue;  // within the shapes' rounded margins: either answer is fair
        const bool entered = z.log->count("enter ground") == 1;
        EXPECT_EQ(entered, z.bullet < 0.f) << "zone at " << z.object->position().x << ", " << z.object->position().y << ", "
                                           << z.object->position().z << " is " << z.bullet << " from the ground";
        (entered ? touching : apart)++;
    }
    // Both outcomes must be common among the 240 zones, or the agreement above would prove little.
    EXPECT_GT(touching, 40);
    EXPECT_GT(apart, 40);
}

/// Bullet's box-box contact test (the one solid boxes get): the deepest overlap it finds, or a
/// large number when the boxes are apart.
float boxBoxDepth(btCollisionObject& a, btCollisionObject& b) {
    struct Deepest : btDiscreteCollisionDetectorInterface::Result {
        // Stays at this large negative value when the detector reports no point, which the caller
        // reads as far apart.
        float depth = -1e9f;
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        // Bullet's distance is negative for an overlap; turning the sign makes a positive depth,
        // and the largest one wins.
        void addContactPoint(const btVector3&, const btVector3&, btScalar d) override { depth = std::max(depth, -static_cast<float>(d)); }
    } result;
    // The casts are unchecked, so both objects must carry box shapes.
    btBoxBoxDetector detector(static_cast<btBoxShape*>(a.getCollisionShape()), static_cast<btBoxShape*>(b.getCollisionShape()));
    btDiscreteCollisionDetectorInterface::ClosestPointInput in;
    in.m_transformA = a.getWorldTransform();
    in.m_transformB = b.getWorldTransform();
    detector.getClosestPoints(in, result, nullptr);
    return result.depth;
}

TEST_F(PhysicsShortcut, TriggerBoxesTouchBoxesExactlyWhenBulletSaysSo) {
    int touching = 0, apart = 0;
    for (int i = 0; i < 150; ++i) {
        // At a height of 60 the pair is far above the terrain, so the ground plays no part in the
        // notices.
        const Vec3 at(r.range(-100, 100), 60, r.range(-100, 100));
        SceneObject* a = box("a", at, Vec3(r.range(0.2f, 3.f), r.range(0.2f, 3.f), r.range(0.2f, 3.f)), true);
        SceneObject* b = box("b", at + Vec3(r.range(-2, 2), r.range(-2, 2), r.range(-2, 2)),
                             Vec3(r.range(0.2f, 3.f), r.range(0.2f, 3.f), r.range(0.2f, 3.f)), i % 2 == 0);
        // Every third box stays square to the axes, so both the aligned and the turned case are
        // tried. The fixed 1 in each axis keeps it from being zero.
        if (i % 3 != 0) a->setRotation(glm::angleAxis(r.range(0, 6.28f), glm::normalize(Vec3(r.range(-1, 1), r.range(-1, 1), 1))));
        b->setRotation(glm::angleAxis(r.range(0, 6.28f), glm::normalize(Vec3(1, r.range(-1, 1), r.range(-1, 1)))));
        auto* log = a->add<NoticeLog>();
        world().syncTransforms();
        const float depth = boxBoxDepth(bulletObject(*a), bulletObject(*b));
        steps(1);
        // Pairs that barely touch are skipped, as rounding could decide them. A pair without
        // contact has a depth of -1e9 and so passes this test and counts as apart.
        if (std::fabs(depth) >= 1e-3f) {
            const bool entered = log->count("enter b") == 1;
            EXPECT_EQ(entered, depth > 0.f) << "pair " << i << " overlaps by " << depth;
            (entered ? touching : apart)++;
        }
        engine.destroy(a);
        engine.destroy(b);
        // Lets the world drop the pair before the next one is made, so that boxes from an earlier
        // round cannot add to its notices.
        steps(1);
    }
    // Guards against a run in which nearly all the pairs fall on one side.
    EXPECT_GT(touching, 30);
    EXPECT_GT(apart, 30);
}

} // namespace
} // namespace tg::test
