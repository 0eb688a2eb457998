// The terrain grid and shots across it.

#include "physics/PhysicsFixture.h"

#include <cmath>

namespace tg::test {
namespace {

// Builds terrains and holds a second, independent account of their collision surface. surfaceAt
// computes one height from the samples, firstCrossing walks a ray against it, and the ray tests
// compare both with what the physics world reports.
struct PhysicsTerrain : PhysicsFixture {
    // The corner is the lowest x and z of the ground, not its middle. Height fields are set before
    // generate(), so a test that changes one afterwards must call generate() again.
    Terrain* terrain(const Vec3& corner, int resolution, const Vec3& size, int seed = 1) {
        SceneObject* o = engine.createObject("ground");
        o->setPosition(corner);
        auto* t = o->add<Terrain>();
        t->resolution = resolution;
        t->size = size;
        t->seed = seed;
        t->generate();
        return t;
    }

    /// The collision surface's height, worked out on its own from the grid and the triangle split.
    static float surfaceAt(const Terrain& t, float wx, float wz) {
        const Vec3 o = t.object().position();
        const float gx = (wx - o.x) / t.cellSizeX(), gz = (wz - o.z) / t.cellSizeZ();
        // Keeps a point on the far edge in the last cell: with 17 samples over 16 units, wx 16
        // gives gx 16, x 15 and u 1. The low side has no clamp, so callers must stay on the
        // terrain.
        const int x = std::min(static_cast<int>(gx), t.samplesPerSide() - 2);
        const int z = std::min(static_cast<int>(gz), t.samplesPerSide() - 2);
        const float u = gx - static_cast<float>(x), v = gz - static_cast<float>(z);
        const float h00 = t.sample(x, z), h10 = t.sample(x + 1, z), h01 = t.sample(x, z + 1), h11 = t.sample(x + 1, z + 1);
        // The cell is cut along the diagonal from h10 to h01, and each half is a plane. With h00
        // 0, h10 2, h01 4, h11 10 and u = v = 0.75, the second plane gives 10 - 1.5 - 2 = 6.5,
        // where a bilinear blend gives 6.75.
        if (u + v <= 1.f) return o.y + h00 + (h10 - h00) * u + (h01 - h00) * v;
        return o.y + h11 + (h01 - h11) * (1.f - u) + (h10 - h11) * (1.f - v);
    }

    /// Where a ray first goes below that surface, by small steps and then halving.
    static float firstCrossing(const Terrain& t, const Vec3& from, const Vec3& dir, float len) {
        // Distances along the ray are in units of dir, so dir must have length 1 for the result to
        // compare with a hit distance.
        auto below = [&](float s) {
            const Vec3 p = from + dir * s;
            return p.y <= surfaceAt(t, p.x, p.z);
        };
        // The last distance known to be above the ground; the start itself is taken to be above
        // it.
        float prev = 0.f;
        for (float s = 0.05f; s <= len; s += 0.05f) {
            if (below(s)) {
                float lo = prev, hi = s;
                // Each halving keeps lo above the surface and hi on or below it. Thirty of them
                // shrink the 0.05 bracket beyond what a float can tell apart.
                for (int i = 0; i < 30; ++i) {
                    const float mid = 0.5f * (lo + hi);
                    (below(mid) ? hi : lo) = mid;
                }
                return hi;
            }
            prev = s;
        }
        // No crossing within len. The caller's check for more than 1000 turns this value down too.
        return -1.f;
    }
};

TEST_F(PhysicsTerrain, TheSameSeedGivesTheSameGround) {
    Terrain* a = terrain(Vec3(0), 65, Vec3(100, 20, 100), 7);
    Terrain* b = terrain(Vec3(0), 65, Vec3(100, 20, 100), 7);
    Terrain* c = terrain(Vec3(0), 65, Vec3(100, 20, 100), 8);
    EXPECT_EQ(a->heights(), b->heights());
    EXPECT_NE(a->heights(), c->heights());
    const auto before = a->heights();
    Engine other{EngineConfig{}};
    other.newEmptyScene("other");
    auto* d = other.createObject("ground")->add<Terrain>();
    d->resolution = 65;
    d->size = Vec3(100, 20, 100);
    d->seed = 7;
    d->generate();
    EXPECT_EQ(d->heights(), before) << "another engine, same ground";
    EXPECT_GT(a->maxHeight() - a->minHeight(), 5.f) << "there are hills";
    EXPECT_LE(a->maxHeight(), 20.f);
    EXPECT_GE(a->minHeight(), 0.f);
}

TEST_F(PhysicsTerrain, HeightsAreBilinearBetweenSamplesFromTheCorner) {
    // 33 samples make 32 cells, so 64 by 32 units gives cells of 2 by 1.
    Terrain* t = terrain(Vec3(-40, 3, 10), 33, Vec3(64, 10, 32));
    EXPECT_FLOAT_EQ(t->cellSizeX(), 2.f);
    EXPECT_FLOAT_EQ(t->cellSizeZ(), 1.f);
    EXPECT_EQ(t->heights().size(), 33u * 33u);
    // World (-30, 17) is exactly sample (5, 7). heightAt adds the corner's y of 3, while sample
    // does not.
    EXPECT_FLOAT_EQ(t->heightAt(-40 + 2 * 5, 10 + 7), 3.f + t->sample(5, 7));
    // Samples lie row by row with x running fastest: (5, 7) is index 7 * 33 + 5 = 236.
    EXPECT_FLOAT_EQ(t->heights()[7 * 33 + 5], t->sample(5, 7));
    const float mid = t->heightAt(-40 + 2 * 5 + 1, 10 + 7 + 0.5f);
    EXPECT_NEAR(mid, 3.f + 0.25f * (t->sample(5, 7) + t->sample(6, 7) + t->sample(5, 8) + t->sample(6, 8)), 1e-4f);
    EXPECT_FLOAT_EQ(t->heightAt(-1000, -1000), 3.f + t->sample(0, 0)) << "clamped to the edge";
    EXPECT_TRUE(t->contains(0, 20));
    // The ground spans x from -40 to 24, so 30 lies past its edge.
    EXPECT_FALSE(t->contains(30, 20));
    const Vec3 n = t->normalAt(-20, 26);
    EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
    EXPECT_GT(n.y, 0.f);
}

TEST_F(PhysicsTerrain, FlatsAreLevelAndBlendBackIntoTheHills) {
    // 129 samples over 200 units: sample 64 is the flat's middle, one sample every 1.5625.
    Terrain* hills = terrain(Vec3(0), 129, Vec3(200, 30, 200), 5);
    Terrain* t = terrain(Vec3(0), 129, Vec3(200, 30, 200), 5);
    // Each flat is middle x, middle z, radius and height. The seed matches that of hills, so the
    // two grounds may differ only where a flat or its blend reaches.
    t->flats = {Vec4(100, 100, 20, 12), Vec4(40, 160, 10, 0)};
    t->generate();
    for (float dx : {-15.f, 0.f, 13.f}) EXPECT_NEAR(t->heightAt(100 + dx, 100), 12.f, 1e-5f);
    EXPECT_NEAR(t->heightAt(40, 160), 0.f, 1e-5f);
    EXPECT_NEAR(t->normalAt(100, 100).y, 1.f, 1e-6f);
    for (int k = 13; k <= 22; ++k) {  // from inside the radius, across the blend ring, to beyond it
        SCOPED_TRACE(k);
        const float d = static_cast<float>(k) * 1.5625f;
        const float flat = t->sample(64, 64 + k), wild = hills->sample(64, 64 + k);
        if (d <= 20.f) {
            EXPECT_FLOAT_EQ(flat, 12.f);
        } else if (d >= 30.f) {
            // From 30 units on, the flat must leave no trace: k 20 is 31.25 units out and equals
            // the untouched hills.
            EXPECT_FLOAT_EQ(flat, wild);
        } else {
            // Inside the ring a sample lies between the flat's 12 and the wild height, whichever
            // is higher; k 16, at 25 units, is one such.
            EXPECT_GE(flat, std::min(wild, 12.f) - 1e-4f);
            EXPECT_LE(flat, std::max(wild, 12.f) + 1e-4f);
        }
    }
}

TEST_F(PhysicsTerrain, BadFieldsAreMadeSaneWithAClearLine) {
    struct Case {
        int resolution;
        Vec3 size;
        int octaves;
        const char* says;
        int samples;
    };
    for (const Case& k : {Case{1, Vec3(10, 1, 10), 4, "resolution 1 is outside 2..4097", 2},
                          Case{100000, Vec3(10, 1, 10), 4, "resolution 100000 is outside", 4097},
                          Case{9, Vec3(-5, 1, 10), 4, "positive, finite x and z extents", 9},
                          Case{9, Vec3(10, 1, 10), 0, "octaves must be 1..16", 9}}) {
        SCOPED_TRACE(k.says);
        Log::clear();
        auto* t = engine.createObject("g")->add<Terrain>();
        t->resolution = k.resolution;
        t->size = k.size;
        t->octaves = k.octaves;
        t->generate();
        EXPECT_TRUE(Log::contains(k.says));
        // Resolutions out of range go to the nearest limit, 2 or 4097, while a valid 9 survives a
        // bad size or octave count.
        EXPECT_EQ(t->samplesPerSide(), k.samples);
        EXPECT_TRUE(std::isfinite(t->heightAt(3, 3)));
    }
}

TEST_F(PhysicsTerrain, TheColliderFollowsARegeneratedGround) {
    Terrain* t = terrain(Vec3(0), 17, Vec3(16, 4, 16));
    t->object().add<TerrainCollider>();
    RayHit hit;
    ASSERT_TRUE(world().raycast(Vec3(8, 50, 8), Vec3(0, -1, 0), 100.f, hit));
    EXPECT_NEAR(hit.point.y, surfaceAt(*t, 8, 8), 1e-3f);
    // The flat's height of 30 is well above the size's y of 4, so size does not cap flats.
    t->flats = {Vec4(8, 8, 4, 30)};
    t->generate();
    // The new ground is expected in the collider after one step, not straight after generate().
    steps(1);
    ASSERT_TRUE(world().raycast(Vec3(8, 50, 8), Vec3(0, -1, 0), 100.f, hit));
    EXPECT_NEAR(hit.point.y, 30.f, 1e-3f);
    const Bounds b = hit.collider->bounds();
    EXPECT_NEAR(b.max.y, 30.f, 1e-4f);
    EXPECT_NEAR(b.max.x, 16.f, 1e-4f);
}

TEST_F(PhysicsTerrain, ALongShotAcrossALargeTerrainHitsWhereTheGroundIs) {
    Terrain* t = terrain(Vec3(-1024, 0, -1024), 513, Vec3(2048, 60, 2048), 3);
    t->featureSize = 200.f;
    t->generate();
    t->object().add<TerrainCollider>();
    struct Case {
        Vec3 from;
        Vec3 toward;  // a ground point the shot is aimed near
    };
    const Case cases[] = {
        {Vec3(-1000, 400, -1000), Vec3(400, 0, 350)},
        {Vec3(1000, 200, -900), Vec3(-350, 0, 450)},
        {Vec3(0, 90, 1020), Vec3(30, 0, -960)},
    };
    for (const Case& k : cases) {
        // The target sits on the surface, but a hill on the way may stop the ray sooner, so the
        // expected distance comes from the walk and not from the target.
        const Vec3 target(k.toward.x, surfaceAt(*t, k.toward.x, k.toward.z), k.toward.z);
        const Vec3 dir = glm::normalize(target - k.from);
        const float expected = firstCrossing(*t, k.from, dir, 2000.f);
        SCOPED_TRACE(expected);
        ASSERT_GT(expected, 1000.f) << "a long shot, not one that lands at the shooter's feet";
        RayHit hit;
        ASSERT_TRUE(world().raycast(k.from, dir, 2000.f, hit));
        EXPECT_EQ(hit.collider, t->object().get<TerrainCollider>());
        EXPECT_NEAR(hit.distance, expected, 0.05f);
        EXPECT_NEAR(hit.point.y, surfaceAt(*t, hit.point.x, hit.point.z), 0.01f);
        EXPECT_GT(glm::dot(hit.normal, -dir), 0.f) << "the normal faces the shooter";
        // A y above 0.5 means the hit slope is less than 60 degrees from level.
        EXPECT_GT(hit.normal.y, 0.5f);
    }
}

// Rays longer than a few cells skip the blocks of ground they pass above; one that skims low
// over hills and hollows must still meet the ground where it first dips under it, in whichever
// block that is, and one that clears every hill must meet nothing.
TEST_F(PhysicsTerrain, AShotSkimmingTheGroundMeetsItWhereItFirstDipsUnder) {
    Terrain* t = terrain(Vec3(-200, 0, -200), 257, Vec3(400, 30, 400), 5);
    t->featureSize = 40.f;
    t->generate();
    t->object().add<TerrainCollider>();
    struct Case {
        Vec2 from;     // where the shooter stands, 1.6 m above the ground
        Vec2 toward;   // aimed at the ground here
    };
    const Case cases[] = {
        {Vec2(0, 0), Vec2(25, 3)},    {Vec2(0, 0), Vec2(-60, 10)},   {Vec2(-150, 40), Vec2(-90, 47)},
        {Vec2(30, -80), Vec2(31, -20)}, {Vec2(100, 100), Vec2(15, 140)}, {Vec2(-10, 170), Vec2(-170, 60)},
    };
    int met = 0;
    for (const Case& k : cases) {
        const Vec3 from(k.from.x, surfaceAt(*t, k.from.x, k.from.y) + 1.6f, k.from.y);
        const Vec3 target(k.toward.x, surfaceAt(*t, k.toward.x, k.toward.y), k.toward.y);
        const float len = glm::distance(from, target) + 1.f;
        const Vec3 dir = glm::normalize(target - from);
        const float expected = firstCrossing(*t, from, dir, len);
        SCOPED_TRACE(testing::Message() << "from " << k.from.x << "," << k.from.y << " expected " << expected);
        RayHit hit;
        ASSERT_TRUE(world().raycast(from, dir, len, hit));
        EXPECT_NEAR(hit.distance, expected, 0.05f);
        met += expected < len - 1.5f;  // a hill on the way, short of the aim point
    }
    EXPECT_GT(met, 0) << "some shot meets a hill before the point it was aimed at";
    // Level over the highest hill: nothing below is met.
    RayHit hit;
    EXPECT_FALSE(world().raycast(Vec3(-190, t->maxHeight() + 0.5f, -150), Vec3(1, 0, 0.3f), 380.f, hit));
}

} // namespace
} // namespace tg::test
