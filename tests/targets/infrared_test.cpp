// The infrared toggle: colour curves, heart and brain markers, and the deer's skins.

#include "mission/LevelManager.h"
#include "mission/TextTyper.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/SkinnedMesh.h"
#include "targets/InfraredTables.h"
#include "targets/MaterialScript.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

/// The object at `path` under `root`, made (with placeholder siblings) where missing.
SceneObject* ensurePath(Engine& e, SceneObject* root, const std::vector<int>& path) {
    // Each step adds numbered placeholder children until index i exists, then descends into it. On
    // an empty root the path {1, 0} makes n0 and n1, then n0 under n1. Children already there are
    // reused, so two paths with a common start share those objects. An empty path gives back root.
    SceneObject* cur = root;
    for (int i : path) {
        while (cur->childCount() <= static_cast<std::size_t>(i))
            e.createObject("n" + std::to_string(cur->childCount()), cur);
        cur = cur->child(static_cast<std::size_t>(i));
    }
    return cur;
}

// Twenty mission objects are built from the infrared tables themselves, so the marker and skin
// paths those tables name exist in the tree. The tests flip the toggle and compare marker counts
// and skin names.
struct InfraredTest : ::testing::Test {
    Engine engine{EngineConfig{}};
    LevelManager* lm = nullptr;
    ColorCurves* effect = nullptr;
    MaterialScript* materials = nullptr;
    std::vector<SceneObject*> levels;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The flag is static and outlives a test, so it is reset before the first frame runs.
        TextTyper::chkTrue = false;
        engine.newEmptyScene("infrared");
        SceneObject* cam = engine.createObject("Camera");
        cam->setTag("MainCamera");
        effect = cam->add<ColorCurves>();
        effect->setEnabled(false);
        materials = engine.createObject("Materials")->add<MaterialScript>();
        materials->DeerMat = {"deer", "deer_infrared"};
        lm = engine.createObject("Level")->add<LevelManager>();
        // Missions count from 1 but both lists count from 0: mission m is levels[m - 1], and
        // lm->level keeps the same order.
        for (int m = 1; m <= 20; ++m) {
            SceneObject* lvl = engine.createObject("Mission" + std::to_string(m));
            levels.push_back(lvl);
            lm->level.push_back(Ref<SceneObject>(lvl));
            for (const auto& a : markedAnimals(m)) buildAnimal(lvl, a.childIndex, a.layout);
            // "scene" is neither of the two DeerMat names, so a skin nobody has touched can be
            // told from one set back to normal.
            for (int k : skinnedDeer(m)) ensurePath(engine, lvl, {k, 0})->add<SkinnedMesh>()->material = "scene";
            // One animal beyond every table row, which must never be touched.
            buildAnimal(lvl, static_cast<int>(lvl->childCount()), MarkerLayout::A);
        }
        engine.runFrame(1.f / 60);  // the material set publishes itself before its first frame
    }
    void TearDown() override { Log::setEcho(true); }

    // paths[0] leads to the heart and paths[1] to the brain. ensurePath gives them placeholder
    // names, so they are renamed here: activeMarkers finds markers by these two names. Both start
    // inactive, as after switching off.
    void buildAnimal(SceneObject* lvl, int index, MarkerLayout layout) {
        SceneObject* animal = ensurePath(engine, lvl, {index});
        const auto& paths = markerPaths(layout);
        SceneObject* heart = ensurePath(engine, animal, paths[0]);
        SceneObject* brain = ensurePath(engine, animal, paths[1]);
        heart->setName("Heart");
        brain->setName("Brain");
        heart->setActive(false);
        brain->setActive(false);
    }
    void mission(int m) { engine.settings().setInt("StartDeerlevel", m); }

    /// How many markers are active in each mission's level object.
    std::vector<int> activeMarkers() const {
        // Walks each level's whole tree with a stack of its own. It asks activeSelf, not whether
        // the parents are active, so a marker under a dead, inactive animal still counts. The
        // extra animal is walked too, so a marker switched on there would spoil the total.
        std::vector<int> counts;
        for (SceneObject* lvl : levels) {
            int n = 0;
            std::vector<SceneObject*> stack{lvl};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if ((o->name() == "Heart" || o->name() == "Brain") && o->activeSelf()) ++n;
                for (const auto& c : o->children()) stack.push_back(c.get());
            }
            counts.push_back(n);
        }
        return counts;
    }
    // Reads the skins in the order skinnedDeer lists them. A mission with no skinned deer gives an
    // empty list, so front() may be used only where a row exists.
    std::vector<std::string> skins(int m) const {
        std::vector<std::string> out;
        for (int k : skinnedDeer(m)) out.push_back(levels[static_cast<std::size_t>(m - 1)]->childAt({k, 0})->get<SkinnedMesh>()->material);
        return out;
    }
};

TEST_F(InfraredTest, FirstToggleSwitchesOnSecondSwitchesEverythingBack) {
    mission(3);
    lm->InfraredFunc();
    EXPECT_TRUE(effect->enabled());
    // infraCheck runs opposite to the effect: false while infrared is on, true once it is off
    // again.
    EXPECT_FALSE(lm->infraCheck);
    std::vector<int> want(20, 0);
    want[2] = 8;  // four deer, two markers each, although the mission asks for three kills
    EXPECT_EQ(activeMarkers(), want);
    EXPECT_EQ(skins(3), std::vector<std::string>(4, "deer_infrared"));
    lm->InfraredFunc();
    EXPECT_FALSE(effect->enabled());
    EXPECT_TRUE(lm->infraCheck);
    EXPECT_EQ(activeMarkers(), std::vector<int>(20, 0));
    // The skins come back as "deer", not as the "scene" they were built with: switching off writes
    // the normal skin and does not restore what was there before.
    EXPECT_EQ(skins(3), std::vector<std::string>(4, "deer"));
    EXPECT_TRUE(Log::contains("False"));
    EXPECT_EQ(Log::lines().back(), "True");
}

TEST_F(InfraredTest, EachMissionSwitchesItsOwnRowOnly) {
    struct Case {
        int mission;
        int markers;
        bool skinsChange;
    };
    const Case cases[] = {
        {1, 0, false}, {6, 0, false}, {10, 0, false},  // the effect only
        {11, 8, false},                                // four lions
        {12, 6, false}, {13, 10, false}, {20, 12, false},  // markers, but no skins
        {2, 4, true}, {14, 12, true}, {19, 12, true},
        {0, 0, false}, {21, 0, false},
    };
    // The cases share one fixture, so each toggles twice; leaving infrared on would carry markers
    // and infraCheck over into the next mission.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        mission(c.mission);
        lm->InfraredFunc();
        EXPECT_TRUE(effect->enabled());
        std::vector<int> want(20, 0);
        // Missions 0 and 21 have no slot in the list, so for them the expected counts stay zero
        // throughout.
        if (c.mission >= 1 && c.mission <= 20) want[static_cast<std::size_t>(c.mission - 1)] = c.markers;
        EXPECT_EQ(activeMarkers(), want);
        if (c.skinsChange) {
            EXPECT_EQ(skins(c.mission).front(), "deer_infrared");
        }
        lm->InfraredFunc();
        EXPECT_FALSE(effect->enabled());
        EXPECT_EQ(activeMarkers(), std::vector<int>(20, 0));
    }
}

TEST_F(InfraredTest, AbsentMissionNumberTogglesOnlyTheEffect) {
    lm->InfraredFunc();
    EXPECT_TRUE(effect->enabled());
    EXPECT_EQ(activeMarkers(), std::vector<int>(20, 0)) << "an absent mission number reads 0";
}

TEST_F(InfraredTest, KilledAnimalsMarkersStillSwitch) {
    mission(4);
    levels[3]->child(1)->setActive(false);  // a dead lion stays in the tree, inactive
    lm->InfraredFunc();
    // The marker's own flag is on although its lion is inactive, which is why activeSelf is asked
    // here.
    EXPECT_TRUE(levels[3]->child(1)->childAt(markerPaths(MarkerLayout::B)[0])->activeSelf());
    // Three animals with two markers each make 6, the dead one included.
    EXPECT_EQ(activeMarkers()[3], 6);
}

TEST_F(InfraredTest, SwitchingOffInMissionSevenNamesTheFirstAnimalsMarkers) {
    mission(7);
    lm->InfraredFunc();
    // Cleared between the toggles, so indexes 0 to 2 below are the first lines of switching off
    // alone.
    Log::clear();
    lm->InfraredFunc();
    ASSERT_GE(Log::lines().size(), 3u);
    EXPECT_EQ(Log::lines()[0], "Heart");
    EXPECT_EQ(Log::lines()[1], "Brain");
    EXPECT_EQ(Log::lines()[2], "True");
}

TEST_F(InfraredTest, PlayStartPutsTheDeerInTheirNormalSkinOnce) {
    mission(9);
    engine.runFrame(1.f / 60);
    EXPECT_EQ(skins(9), std::vector<std::string>(3, "scene")) << "nothing before the briefing closes";
    TextTyper::chkTrue = true;
    engine.runFrame(1.f / 60);
    EXPECT_EQ(skins(9), std::vector<std::string>(3, "deer"));
    lm->InfraredFunc();
    // Were the normal skin set on each frame, this one would overwrite the infrared skin just put
    // on.
    engine.runFrame(1.f / 60);
    EXPECT_EQ(skins(9), std::vector<std::string>(3, "deer_infrared")) << "later frames leave the skins to the toggle";
    TextTyper::chkTrue = false;
}

TEST_F(InfraredTest, BrokenPathStopsWhereItIsAndSaysWhere) {
    mission(5);
    // The second lion lost the subtree that leads to its second marker.
    SceneObject* lion = levels[4]->child(1);
    // The logged path below counts from the animal, not from the level: its first three steps,
    // 1/0/1, are the object destroyed here. The frame that follows runs before the toggle looks
    // the path up.
    engine.destroy(lion->childAt({1, 0, 1}));
    engine.runFrame(1.f / 60);
    lm->InfraredFunc();
    EXPECT_TRUE(effect->enabled()) << "the steps before the fault stay done";
    EXPECT_TRUE(lm->infraCheck) << "the state is not changed past the fault";
    EXPECT_EQ(activeMarkers()[4], 3) << "the first lion's two markers and the second's first";
    ASSERT_FALSE(Log::lines().empty());
    const std::string& line = Log::lines().back();
    EXPECT_NE(line.find("mission 5"), std::string::npos) << line;
    EXPECT_NE(line.find("1/0/1/2/0/0/1/0/0/1"), std::string::npos) << line;
    EXPECT_NE(line.find("second marker"), std::string::npos) << line;
}

TEST_F(InfraredTest, NoEffectOnTheMainCameraChangesNothing) {
    mission(2);
    // This takes the whole camera object, so effect must not be used afterwards; the checks read
    // the level manager, the markers and the log.
    engine.destroy(&effect->object());
    engine.runFrame(1.f / 60);
    lm->InfraredFunc();
    EXPECT_TRUE(lm->infraCheck);
    EXPECT_EQ(activeMarkers(), std::vector<int>(20, 0));
    EXPECT_TRUE(Log::contains("MainCamera"));
}

TEST(ColorCurvesTest, ChannelsFollowTheirCurves) {
    ColorCurves fx;
    fx.red = {0.f, 1.f};
    fx.blue = {1.f, 0.f};
    EXPECT_FLOAT_EQ(fx.apply(0, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(fx.apply(2, 0.25f), 0.75f);
    // Green was given no curve here and passes 0.5 through unchanged, while the falling blue curve
    // turns 0.25 into 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(fx.apply(1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(fx.apply(0, 2.f), 1.f) << "values beyond the range are clamped";
}

} // namespace
} // namespace tg
