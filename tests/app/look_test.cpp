// The world's look on the CPU: quality levels and the render scale, the light chosen for where
// the eye is, the ground's covers, its baked shade, the grass scattered over it, the generated
// pictures and the shadow map's fit.

#include "AppScene.h"

#include "app/render/Bitmap.h"
#include "app/render/GroundSampler.h"
#include "app/render/ProceduralTextures.h"
#include "app/render/QualityLevel.h"
#include "app/render/RenderScale.h"
#include "app/render/SceneLighting.h"
#include "app/render/ShadowMap.h"
#include "app/render/TerrainBake.h"
#include "app/render/VegetationField.h"
#include "app/render/WaterPass.h"
#include "platform/Terrain.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/QualityChoice.h"
#include "platform/render/SnowCover.h"
#include "platform/render/SunLight.h"

#include <cmath>

namespace tg::test {
namespace {

TEST(QualityLevel, NamesAndStoredNumbersAreReadStrictly) {
    EXPECT_EQ(parseQuality("low"), Quality::Low);
    EXPECT_EQ(parseQuality("Medium"), Quality::Medium);
    EXPECT_EQ(parseQuality("HIGH"), Quality::High);
    for (const char* bad : {"", "ultra", "med", " low"}) EXPECT_EQ(parseQuality(bad), std::nullopt) << bad;
    EXPECT_EQ(qualityFromStored(0), Quality::Low);
    EXPECT_EQ(qualityFromStored(2), Quality::High);
    EXPECT_EQ(qualityFromStored(-1), std::nullopt);
    EXPECT_EQ(qualityFromStored(3), std::nullopt);
    // Each level pays for more than the one below it.
    const QualityProfile low = QualityProfile::of(Quality::Low), mid = QualityProfile::of(Quality::Medium),
                         high = QualityProfile::of(Quality::High);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_LT(low.grassDistance, mid.grassDistance);
    EXPECT_LT(mid.grassDistance, high.grassDistance);
    EXPECT_LE(mid.msaaSamples, 1);
    EXPECT_EQ(high.msaaSamples, 4);
}

TEST(RenderScale, ParsesFractionsAndAutoAndRefusesTheRest) {
    std::string error;
    EXPECT_TRUE(RenderScale::parse("auto", error)->isAutomatic());
    EXPECT_FLOAT_EQ(RenderScale::parse("0.5", error)->current(), 0.5f);
    EXPECT_FLOAT_EQ(RenderScale::parse("1", error)->current(), 1.f);
    for (const char* bad : {"0.49", "1.01", "", "half", "0.7x", "nan", "inf", "-1"}) {
        error.clear();
        EXPECT_EQ(RenderScale::parse(bad, error), std::nullopt) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(RenderScale, AutoFollowsTheFrameTimeWithinItsBounds) {
    RenderScale s = RenderScale::automatic(1.0 / 60.0);
    EXPECT_FLOAT_EQ(s.current(), 1.f);
    for (int i = 0; i < 600; ++i) s.frameTook(0.05);  // three times the budget, for ten seconds
    EXPECT_FLOAT_EQ(s.current(), RenderScale::kLeast);
    const float low = s.current();
    for (int i = 0; i < 30; ++i) s.frameTook(i == 5 ? 2.0 : 0.005);  // fast frames and one stall
    EXPECT_GT(s.current(), low);
    for (int i = 0; i < 3000; ++i) s.frameTook(0.004);
    EXPECT_FLOAT_EQ(s.current(), RenderScale::kMost);
    s.frameTook(std::nan(""));  // a bad clock reading changes nothing
    s.frameTook(-1);
    EXPECT_FLOAT_EQ(s.current(), RenderScale::kMost);
    RenderScale fixed = RenderScale::fixed(0.7f);
    for (int i = 0; i < 300; ++i) fixed.frameTook(0.1);
    EXPECT_FLOAT_EQ(fixed.current(), 0.7f);
}

class LightingTest : public AppScene {
protected:
    SunLight* sun(const std::string& name, const Vec3& at, const Vec3& rotation, const Vec3& color, float radius) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        o->setRotation(eulerDegrees(rotation));
        SunLight* s = o->add<SunLight>();
        s->color = color;
        s->intensity = 1.f;
        s->radius = radius;
        return s;
    }
};

TEST_F(LightingTest, TheEyeTakesTheLightOfTheZoneItStandsIn) {
    EXPECT_EQ(readLighting(engine, Vec3(0)).source, 0u);  // no sun: the defaults
    SunLight* day = sun("Day", {0, 0, 0}, {40, 180, 0}, {1, 1, 1}, 0.f);
    SunLight* dusk = sun("Dusk", {100, 0, 0}, {8, 90, 0}, {1, 0.5f, 0.2f}, 50.f);
    dusk->object().add<Atmosphere>()->horizon = {0.9f, 0.5f, 0.3f};
    frames(1);
    const Lighting far = readLighting(engine, {-200, 2, 0});
    EXPECT_EQ(far.source, day->object().id());
    EXPECT_NEAR(far.sun.g, 1.f, 1e-4f);
    // The sun shines along its object's forward axis: a pitch of 40 puts it 40 degrees up.
    EXPECT_NEAR(far.towardSun.y, std::sin(glm::radians(40.f)), 1e-3f);
    const Lighting inside = readLighting(engine, {100, 30, 10});  // height does not count
    EXPECT_EQ(inside.source, dusk->object().id());
    EXPECT_NEAR(inside.sun.g, 0.25f, 1e-3f);  // colours are squared into linear light
    EXPECT_NEAR(inside.horizon.r, 0.81f, 1e-3f);
    const Lighting edge = readLighting(engine, {145, 0, 0});  // in the outer fifth: between the two
    EXPECT_GT(edge.sun.g, 0.25f);
    EXPECT_LT(edge.sun.g, 1.f);
    dusk->setEnabled(false);
    EXPECT_EQ(readLighting(engine, {100, 0, 0}).source, day->object().id());
}

/// A terrain built in code: a ridge along x = 0 between two flat plains, or a bowl.
class GroundTest : public AppScene {
protected:
    Terrain* terrain(int seed, float hill, Vec4 flat = Vec4(0), float water = -1000.f) {
        SceneObject* o = engine.createObject("Ground");
        o->setPosition({-100, 0, -100});
        Terrain* t = o->add<Terrain>();
        t->resolution = 65;
        t->size = {200, hill, 200};
        t->seed = seed;
        t->featureSize = 60;
        if (flat.z > 0) t->flats = {flat};
        t->waterLevel = water;
        t->generate();
        return t;
    }
};

TEST_F(GroundTest, CoversAddUpAndFollowSlopeWaterAndSnow) {
    Terrain* t = terrain(3, 40.f, {100, 100, 30, 2.f}, 2.5f);
    SnowPatch snow{{60, -60}, {40, 40}, 5.f, 1.f};
    const GroundSampler g(*t, GroundPalette{}, {snow});
    float steepestRock = 0.f;
    for (float x = -95; x < 95; x += 7.3f)
        for (float z = -95; z < 95; z += 6.1f) {
            const GroundLayers l = g.layers(x, z);
            EXPECT_NEAR(l.grass + l.dry + l.earth + l.rock + l.sand + l.snow, 1.f, 1e-4f) << x << "," << z;
            EXPECT_NEAR(g.height(x, z), t->heightAt(x, z), 0.5f);
            if (1.f - g.normal(x, z).y > 0.45f) steepestRock = std::max(steepestRock, l.rock);
        }
    EXPECT_GT(steepestRock, 0.8f);  // steep ground is rock
    // The flat in the middle lies under the water line: wet sand there.
    const GroundLayers lake = g.layers(0, 0);
    EXPECT_TRUE(lake.underwater);
    EXPECT_GT(lake.sand, 0.9f);
    // Inside the snow patch, flat ground is white; outside it there is none.
    float inside = 0.f;
    for (float x = 50; x < 70; x += 2)
        for (float z = -70; z < -50; z += 2)
            if (g.normal(x, z).y > 0.9f) inside = std::max(inside, g.layers(x, z).snow);
    EXPECT_GT(inside, 0.9f);
    EXPECT_EQ(g.layers(-60, 60).snow, 0.f);
}

TEST_F(GroundTest, WaterIsLaidWhereverTheGroundDipsBelowItAndNowhereElse) {
    Terrain* t = terrain(3, 40.f, {100, 100, 30, 2.f}, 2.5f);  // a lake on the flat in the middle
    const int cells = 16;
    const Mesh lake = WaterPass::surface(*t, 2.5f, cells);
    auto covered = [&](float u, float v) {
        for (std::size_t i = 0; i + 2 < lake.vertices.size(); i += 4) {
            const Vec3 lo = glm::min(lake.vertices[i].position, lake.vertices[i + 2].position);
            const Vec3 hi = glm::max(lake.vertices[i].position, lake.vertices[i + 2].position);
            if (u >= lo.x && u <= hi.x && v >= lo.z && v <= hi.z) return true;
        }
        return false;
    };
    // Every spot of ground under the water line lies under the water's surface.
    int wet = 0;
    for (float x = -99; x < 99; x += 1.7f)
        for (float z = -99; z < 99; z += 1.9f)
            if (t->heightAt(x, z) < 2.5f) {
                ++wet;
                EXPECT_TRUE(covered((x + 100) / 200, (z + 100) / 200)) << x << "," << z;
            }
    ASSERT_GT(wet, 50);
    // ...and the hills around it carry none: each piece of water has ground below the line.
    EXPECT_LT(lake.triangleCount(), std::size_t(cells * cells));
    for (std::size_t i = 0; i + 2 < lake.vertices.size(); i += 4) {
        const Vec3 lo = glm::min(lake.vertices[i].position, lake.vertices[i + 2].position) * 200.f - 100.f;
        const Vec3 hi = glm::max(lake.vertices[i].position, lake.vertices[i + 2].position) * 200.f - 100.f;
        float lowest = 1e9f;
        for (float x = lo.x; x <= hi.x + 0.01f; x += (hi.x - lo.x) / 8)
            for (float z = lo.z; z <= hi.z + 0.01f; z += (hi.z - lo.z) / 8) lowest = std::min(lowest, t->heightAt(x, z));
        EXPECT_LT(lowest, 2.5f + 1.f) << "dry water at " << lo.x << "," << lo.z;
    }
    // Water below the lowest ground is nothing; over the highest it is the whole square.
    EXPECT_EQ(WaterPass::surface(*t, t->minHeight() - 1.f, cells).triangleCount(), 0u);
    EXPECT_EQ(WaterPass::surface(*t, t->maxHeight() + 1.f, cells).triangleCount(), std::size_t(cells * cells * 2));
}

TEST_F(GroundTest, HeightsAreTheTrianglesBulletsHit) {
    Terrain* t = terrain(5, 20.f);
    const GroundSampler g(*t, GroundPalette{}, {});
    // On a grid sample the triangles and the bilinear surface agree exactly.
    for (int x = 0; x < 64; x += 9)
        for (int z = 0; z < 64; z += 7)
            EXPECT_NEAR(g.height(-100 + x * t->cellSizeX(), -100 + z * t->cellSizeZ()), t->sample(x, z), 1e-3f);
}

TEST_F(GroundTest, BakedShadeFallsBehindARidgeAndInHollows) {
    // A sharp ridge: a flat at height 0 all round a raised middle.
    SceneObject* o = engine.createObject("Ridge");
    o->setPosition({0, 0, 0});
    Terrain* t = o->add<Terrain>();
    t->resolution = 65;
    t->size = {128, 0.f, 128};
    t->flats = {{64, 64, 10, 30.f}};  // a tower of ground in the middle
    t->generate();
    const GroundSampler g(*t, GroundPalette{}, {});
    const Vec3 sun = glm::normalize(Vec3(1, 1, 0));  // low in the +x sky
    const std::vector<float> vis = TerrainBake::sunVisibility(g, sun);
    const auto at = [&](const std::vector<float>& grid, float x, float z) {
        const int n = g.samples();
        const int gx = int(std::lround(x / t->cellSizeX())), gz = int(std::lround(z / t->cellSizeZ()));
        return grid[std::size_t(gz) * std::size_t(n) + std::size_t(gx)];
    };
    EXPECT_LT(at(vis, 40, 64), 0.2f);   // behind the tower, away from the sun: in its shadow
    EXPECT_GT(at(vis, 100, 64), 0.9f);  // in front of it: lit
    EXPECT_GT(at(vis, 40, 10), 0.9f);   // off to the side: lit
    const std::vector<float> open = TerrainBake::openness(g);
    EXPECT_LT(at(open, 64 - 18, 64), at(open, 10, 10));  // at the tower's foot less sky shows
    // Trees darken the map where their shadow falls, along the sun.
    const Vec2 tree(20, 110);
    const Bitmap bare = TerrainBake::colourMap(g, sun, 64, {});
    const TreeShade shade{tree, 3.f, 8.f};
    const Bitmap shaded = TerrainBake::colourMap(g, sun, 64, std::span<const TreeShade>(&shade, 1));
    const int tx = int((tree.x - 5.f) / 2.f), tz = int(tree.y / 2.f);  // a little away from the sun
    EXPECT_LT(shaded.at(tx, tz).a, bare.at(tx, tz).a - 0.2f);
    EXPECT_NEAR(shaded.at(60, 5).a, bare.at(60, 5).a, 1e-3f);  // far from it nothing changes

    // Worked out a few rows at a time, the map is the one worked out whole: trees whose shade
    // crosses the bands' edges, reaches past the map, or overlaps another's.
    const TreeShade trees[] = {{{20, 110}, 3.f, 8.f}, {{64, 9}, 6.f, 20.f}, {{66, 12}, 4.f, 12.f},
                               {{-2, 60}, 5.f, 10.f},  {{127, 127}, 8.f, 25.f}, {{90, 70}, 0.2f, 3.f}};
    const Bitmap whole = TerrainBake::colourMap(g, sun, 64, trees, true, 64);
    for (int rows : {1, 5, 16, 63}) {
        const Bitmap banded = TerrainBake::colourMap(g, sun, 64, trees, true, rows);
        EXPECT_EQ(banded.pixels(), whole.pixels()) << rows << " rows a band";
    }
    EXPECT_NE(whole.pixels(), TerrainBake::colourMap(g, sun, 64, {}).pixels());  // the trees do shade it
}

TEST_F(GroundTest, GrassGrowsTheSameEachTimeOnlyWhereGrassCovers) {
    Terrain* t = terrain(7, 10.f, {100, 100, 25, 0.f}, 1.f);  // a pond in the middle
    auto g = std::make_shared<const GroundSampler>(*t, GroundPalette{}, std::vector<SnowPatch>{});
    VegetationField a(g, {}, 1.f), b(g, {}, 1.f);
    const auto& ta = a.tile(2, -3);
    const auto& tb = b.tile(2, -3);
    ASSERT_EQ(ta.size(), tb.size());
    ASSERT_GT(ta.size(), 20u);
    for (std::size_t i = 0; i < ta.size(); ++i) EXPECT_EQ(ta[i].row.place, tb[i].row.place);
    for (std::size_t i = 1; i < ta.size(); ++i) EXPECT_LE(ta[i - 1].rank, ta[i].rank);  // thinned by prefix
    // Nothing grows under the water, and everything stands on the ground.
    for (int tx = -1; tx <= 0; ++tx)
        for (int tz = -1; tz <= 0; ++tz)
            for (const PlantInstance& p : a.tile(tx, tz)) {
                EXPECT_FALSE(g->layers(p.row.place.x, p.row.place.z).underwater);
                EXPECT_NEAR(p.row.place.y, g->height(p.row.place.x, p.row.place.z), 0.1f);
            }
    // Plants thin out with distance: more within 10 m of the eye than between 30 and 40.
    std::array<std::vector<Instance>, 3> rows;
    const Vec3 eye(60, 5, 60);
    a.gather(eye, 40.f, nullptr, rows);
    int nearCount = 0, farCount = 0;
    for (const Instance& r : rows[0]) {
        const float d = glm::length(Vec2(r.place.x - eye.x, r.place.z - eye.z));
        nearCount += d < 10 ? 1 : 0;
        farCount += d > 30 && d < 40 ? 1 : 0;
    }
    EXPECT_GT(nearCount * 7, farCount);  // the far ring is seven times the near disc's area
    EXPECT_GT(VegetationField::keptAt(5, 40), VegetationField::keptAt(35, 40));
    EXPECT_EQ(VegetationField::keptAt(40, 40), 0.f);
    // Far tiles are forgotten as the eye moves on.
    const std::size_t kept = a.tilesKept();
    a.gather(eye + Vec3(5000, 0, 0), 40.f, nullptr, rows);
    EXPECT_LT(a.tilesKept(), kept + 200);
}

TEST(GeneratedPictures, DetailRepeatsSeamlesslyAndCardsKeepTheirCoverFar) {
    const Bitmap d = ProceduralTextures::groundDetail(128);
    double sum[4] = {0, 0, 0, 0}, seam = 0, inner = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x)
            for (int c = 0; c < 4; ++c) sum[c] += d.at(x, y)[c];
        // Across the wrap, neighbours differ no more than neighbours inside do.
        for (int c = 0; c < 4; ++c) {
            seam += std::abs(d.at(127, y)[c] - d.at(0, y)[c]);
            inner += std::abs(d.at(63, y)[c] - d.at(64, y)[c]);
        }
    }
    for (double s : sum) EXPECT_NEAR(s / (128 * 128), 0.5, 0.12);
    EXPECT_LT(seam, inner * 1.6 + 1.0);
    const Bitmap cards = ProceduralTextures::plantAtlas(64, 32);
    const auto chain = cards.mipChain(true);
    ASSERT_EQ(chain.back().width(), 1);
    ASSERT_EQ(chain.back().height(), 1);
    EXPECT_GT(cards.coverage(0.5f), 0.08f);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(chain[i].coverage(0.5f), cards.coverage(0.5f), 0.05f) << i;
    const auto plain = cards.mipChain(false);
    EXPECT_LT(plain[3].coverage(0.5f), chain[3].coverage(0.5f));  // without the care, cards thin away
}

TEST(ShadowFit, TheEyesSurroundingsFitAndEdgesDoNotCrawl) {
    const Vec3 sun = glm::normalize(Vec3(0.3f, 0.8f, 0.5f));
    const Mat4 m = ShadowMap::fit({10, 2, 20}, {0, 0, 1}, sun, 40.f, 1024);
    for (const Vec3& p : {Vec3(10, 0, 20), Vec3(30, 5, 40), Vec3(-5, 0, 25)}) {
        const Vec4 c = m * Vec4(p, 1.f);
        EXPECT_LT(std::abs(c.x), 1.f);
        EXPECT_LT(std::abs(c.y), 1.f);
        EXPECT_LT(std::abs(c.z), 1.f);
    }
    // A fixed point moves across the map only by whole texels as the eye walks.
    const float texel = 2.f / 1024.f;
    const Vec3 fixed(12, 0, 30);
    const Vec4 before = m * Vec4(fixed, 1.f);
    const Vec4 after = ShadowMap::fit({10.013f, 2, 20.021f}, {0, 0, 1}, sun, 40.f, 1024) * Vec4(fixed, 1.f);
    const float dx = (after.x - before.x) / texel, dy = (after.y - before.y) / texel;
    EXPECT_NEAR(dx, std::round(dx), 0.02f);
    EXPECT_NEAR(dy, std::round(dy), 0.02f);
}

TEST_F(LightingTest, TheSettingsPanelStoresTheQualityAndLightsItsChoice) {
    SceneObject* panel = canvas("Settings");
    QualityChoice* choice = panel->add<QualityChoice>();
    std::vector<Image*> buttons;
    for (const char* name : {"Low", "Medium", "High"}) {
        buttons.push_back(image(panel, name, {0, 0}, {100, 40}));
        choice->buttons.push_back(Ref<SceneObject>(&buttons.back()->object()));
    }
    choice->setEnabled(false);
    choice->setEnabled(true);
    EXPECT_EQ(choice->chosen(), 1);  // medium until chosen
    EXPECT_EQ(buttons[1]->color, choice->chosenColor);
    choice->Choose(2);
    EXPECT_EQ(engine.settings().getInt(QualityChoice::kKey, -1), 2);
    EXPECT_EQ(buttons[2]->color, choice->chosenColor);
    EXPECT_EQ(buttons[1]->color, choice->otherColor);
    Log::clear();
    choice->Choose(7);
    EXPECT_EQ(engine.settings().getInt(QualityChoice::kKey, -1), 2);
    EXPECT_TRUE(Log::contains("not a quality level"));
    engine.settings().setInt(QualityChoice::kKey, 9);  // a stored value out of range reads as medium
    EXPECT_EQ(choice->chosen(), 1);
}

} // namespace
} // namespace tg::test
