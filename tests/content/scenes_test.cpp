// The shipped game scenes in play, for what a script cannot print: where things stand and
// move. Every animal of every mission stands on the ground, the player stands where the
// mission puts it, the jeep carries its rider, the gate opens for the player who starts at it.

#include "animals/Enemy.h"
#include "app/core/Bot.h"
#include "app/core/MissionRun.h"
#include "app/render/SceneView.h"
#include "menus/MissionScenes.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "platform/Terrain.h"
#include "platform/anim/Animator.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Button.h"
#include "platform/ui/Visibility.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tg {
namespace {

constexpr float kFrame = 1.f / 30.f;  // the fixture runs at 30 frames a second

class ContentScenes : public test::SceneFixture {
protected:
    ContentScenes() : SceneFixture(TG_SHIPPED_SCENES_DIR, 1, 30.f) {}

    void start(int mission) { ASSERT_TRUE(startMission(engine, mission, 1)); }
    /// Waits for the briefing's button and presses it, as a player would.
    void dismissBriefing() {
        for (int i = 0; i < 900 && !pressBriefingButton(engine, engine.input()); ++i) engine.runFrame(kFrame);
        engine.runFrame(kFrame);
        ASSERT_TRUE(LevelManager::levelsActivated);
        engine.runFrame(kFrame);
    }
    float groundAt(const Vec3& p) const {
        Terrain* t = engine.findComponent<Terrain>();
        return t ? t->heightAt(p.x, p.z) : 0.f;
    }
    PlayerController* player() const { return PlayerController::active(engine); }
};

TEST_F(ContentScenes, EveryAnimalOfEveryMissionStandsOnTheGround) {
    for (int m = 1; m <= 20; ++m) {
        SCOPED_TRACE("mission " + std::to_string(m));
        start(m);
        dismissBriefing();
        // Thirty frames in which the movers can settle before their heights are read.
        seconds(1.f);
        SceneObject* content = obj("/Level/Mission" + std::to_string(m));
        ASSERT_NE(content, nullptr);
        std::vector<CharacterMover*> movers;
        content->getAllInChildren(movers);
        // Spawned shooters stand at the scene's root.
        for (const auto& r : engine.scene()->roots())
            if (r->name() == "Shooter") r->getAllInChildren(movers);
        // Without this, a mission whose movers were not found would pass, since the loop below
        // would have nothing to check.
        ASSERT_FALSE(movers.empty());
        for (CharacterMover* mv : movers) {
            const Vec3 p = mv->object().position();
            // The coarse check comes first because its message gives the x and z of an animal that
            // is badly off; the next one holds the same height to 0.03 around the mover's skin
            // width.
            EXPECT_NEAR(p.y, groundAt(p), 0.35f) << mv->object().path() << " at " << p.x << ", " << p.z;
            // On it, not floating over it: the feet a skin above the ground, and the mover says so.
            EXPECT_NEAR(p.y, groundAt(p) + mv->skinWidth, 0.03f) << mv->object().path();
            // A shooter holding its line of fire never moves, so its mover has no move to tell of.
            const auto* shooter = mv->get<Enemy>();
            // Skips only the isGrounded check. The two height checks above have already been made
            // for such a shooter.
            if (shooter && shooter->ShootOnSight && !shooter->Attack) continue;
            EXPECT_TRUE(mv->isGrounded()) << mv->object().path();
        }
    }
}

TEST_F(ContentScenes, AnAnimalLetGoAboveTheGroundLandsOnItAndSaysSo) {
    start(1);
    dismissBriefing();
    PlayerController* pc = player();
    ASSERT_NE(pc, nullptr);
    const Vec3 ahead = pc->object().forward();
    // Up crossed with forward gives the horizontal direction across the view: with forward along
    // +z it is +x.
    const Vec3 side = glm::cross(Vec3(0, 1, 0), ahead);
    std::vector<CharacterMover*> dropped;
    int k = 0;
    for (const char* templ : {"Deer", "Lion", "Bear", "Wolf"})
        for (float lift : {0.05f, 0.5f}) {
            // Sets the eight animals in a row 30 units ahead, 8 apart and centred on the player's
            // line of view: k runs from 0 to 7, so the sideways offsets run from -28 to 28. The
            // spacing keeps one animal from landing on another.
            Vec3 at = pc->object().position() + ahead * 30.f + side * (8.f * static_cast<float>(k++) - 28.f);
            // Replaces the height taken from the player, so that each drop is measured from the
            // ground under that animal, even on a slope.
            at.y = groundAt(at) + lift;
            SceneObject* a = engine.instantiate(*engine.loadTemplate(templ), at, pc->object().rotation());
            ASSERT_NE(a, nullptr) << templ;
            dropped.push_back(a->get<CharacterMover>());
        }
    // The time allowed for both drops, 0.05 and 0.5, to end on the ground.
    seconds(1.f);
    for (CharacterMover* mv : dropped) {
        const Vec3 p = mv->object().position();
        EXPECT_NEAR(p.y, groundAt(p) + mv->skinWidth, 0.03f) << mv->object().name();
        EXPECT_TRUE(mv->isGrounded()) << mv->object().name();
    }
}

TEST_F(ContentScenes, ThePlayerStartsOnTheGroundLookingOverTheMission) {
    for (int m = 1; m <= 20; ++m) {
        if (m == 6) continue;  // on the jeep, below
        SCOPED_TRACE("mission " + std::to_string(m));
        start(m);
        dismissBriefing();
        seconds(0.5f);
        PlayerController* pc = player();
        ASSERT_NE(pc, nullptr);
        const Vec3 feet = pc->object().position();
        EXPECT_NEAR(feet.y, groundAt(feet), 0.2f);
        // The mission's animals lie ahead, within the first zoom step's view.
        SceneObject* first = obj("/Level/Mission" + std::to_string(m))->child(0);
        // Measured from the feet, which does no harm because the yaw below uses only x and z.
        const Vec3 to = first->position() - feet;
        // Yaw is 0 along +z and 90 along +x, the convention that pc->yaw is compared in.
        const float yaw = glm::degrees(std::atan2(to.x, to.z));
        // The remainder brings the difference into -180 to 180, so angles on either side of the
        // wrap compare properly: 170 against -170 differs by 340, which becomes -20 and passes.
        EXPECT_LT(std::fabs(std::remainder(yaw - pc->yaw, 360.f)), 60.f) << first->path();
    }
}

// WithParamInterface adds only the rifle number. TestWithParam would bring in a second
// ::testing::Test base beside the one ContentScenes already has.
class ContentJeep : public ContentScenes, public ::testing::WithParamInterface<int> {};

TEST_P(ContentJeep, ThePlayerStandsOnTheBedWithTheChosenRifleAndTheJeepCarriesThem) {
    const int weapon = GetParam();
    ASSERT_TRUE(startMission(engine, 6, weapon));
    // The briefing is still open through these two seconds, so what follows describes the parked
    // jeep.
    seconds(2.f);
    SceneObject* jeep = obj("/Jeep");
    PlayerController* rider = player();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->object().path(), "/Hunter/Sniper" + std::to_string(weapon)) << "the player's own rig";
    auto* feet = rider->get<CharacterMover>();
    ASSERT_NE(feet, nullptr);
    // During the briefing the parked jeep's bed holds the player up.
    EXPECT_NEAR(rider->object().position().y, jeep->position().y + 1.05f, 0.05f);
    // Being at the right height is not enough: the surface the mover reports under it must be the
    // jeep's own collider, not the terrain or some other object.
    EXPECT_EQ(feet->ground(), jeep->get<Collider>());
    const Vec3 parked = jeep->position();
    seconds(1.f);
    // An exact comparison, since a jeep that waits must not creep at all during these thirty
    // frames.
    EXPECT_EQ(jeep->position(), parked) << "the jeep waits for the hunt";

    dismissBriefing();
    frames(2);
    Gun* gun = rider->getInChildren<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->isActiveAndEnabled()) << "the chosen rifle is in use";
    GameManagerScript* gm = GameManagerScript::Instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->player.get(), gun) << "the zoom slider works the rifle in use";
    // The slider's value is an index into the zoom steps, so a rifle with four steps needs a
    // maximum of 3.
    EXPECT_EQ(gm->zoomSlider->maxValue, static_cast<float>(gun->zoomSteps.size() - 1));

    // The rider's offset turned into the jeep's own frame. In world axes it would change whenever
    // the jeep turned, even with the rider standing still on the bed.
    const Vec3 onBed = glm::inverse(jeep->rotation()) * (rider->object().position() - jeep->position());
    const Vec3 start = rider->eyePosition();
    const Vec3 ahead = jeep->forward();
    seconds(10.f);
    const Vec3 moved = rider->eyePosition() - start;
    EXPECT_NEAR(glm::dot(moved, ahead), 10.f, 0.5f) << "the jeep drives 1 unit a second";
    // Takes away the part of the movement along the jeep's heading; what is left is sideways or
    // vertical drift, which must stay within 0.05.
    EXPECT_NEAR(glm::length(moved - ahead * glm::dot(moved, ahead)), 0.f, 0.05f);
    const Vec3 stillOnBed = glm::inverse(jeep->rotation()) * (rider->object().position() - jeep->position());
    EXPECT_NEAR(glm::length(stillOnBed - onBed), 0.f, 0.05f) << "and the player rides where they stood";
    EXPECT_TRUE(feet->isGrounded());
    EXPECT_TRUE(obj("/Hunter")->activeSelf()) << "nobody took the wheel";
}

// The generated names end in Rifle1 and Rifle3, so a failure shows which rifle it was. GoogleTest
// requires these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rifles, ContentJeep, ::testing::Values(1, 3),
                         [](const auto& info) { return "Rifle" + std::to_string(info.param); });

TEST_F(ContentScenes, TheGateOpensForThePlayerWhoStartsAtItAndStopsAfterItsRun) {
    start(19);
    // The briefing is left open here: the gate answers to where the player stands and does not
    // wait for the hunt to begin.
    seconds(1.f);
    auto* anim = obj("/Fence/Gate/GateDoor")->get<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->enabled());
    // Five seconds in all since the start, past the end of a 4.4 s run.
    seconds(4.f);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(ContentScenes, TheGateDoorSlidesFor4Point4SecondsStopsWhereItIsAndJumpsBackWhenThePlayerLeaves) {
    start(19);
    SceneObject* door = obj("/Fence/Gate/GateDoor");
    auto* anim = door->get<Animator>();
    ASSERT_NE(anim, nullptr);
    // Read before the first frame runs, while the door is still shut; later checks measure from
    // it.
    const Vec3 shut = door->position();
    // From the frame the player's arrival sets the animator going to the last frame it moves.
    int movingFrames = 0, frame = 0, firstMove = -1, lastMove = -1;
    Vec3 before = door->position();
    // 180 frames are 6 s, longer than the 132 frames of a 4.4 s run, so the door's stop falls
    // inside the loop.
    for (; frame < 180; ++frame) {
        frames(1);
        const Vec3 now = door->position();
        if (now != before) {
            if (firstMove < 0) firstMove = frame;
            lastMove = frame;
            ++movingFrames;
        }
        before = now;
    }
    ASSERT_GE(firstMove, 0) << "the door never moved";
    // Both end frames count, hence the + 1. The tolerance of two and a half frames accepts spans
    // from 130 to 134 frames.
    EXPECT_NEAR((lastMove - firstMove + 1) * kFrame, 4.4f, 2.5f * kFrame) << "it moves while its animator runs";
    // Equal only if the door moved in each frame between the first and the last; a pause midway
    // would make the count smaller than the span.
    EXPECT_EQ(movingFrames, lastMove - firstMove + 1) << "every frame of the run";
    EXPECT_FALSE(anim->enabled());
    EXPECT_LT(door->position().x, shut.x - 4.f) << "most of the way open, along the fence";
    EXPECT_NEAR(door->position().y, shut.y, 1e-4f);
    EXPECT_NEAR(door->position().z, shut.z, 1e-4f);

    // The player walks off: the door is shut again at once; back at the gate, it opens again
    // from the start.
    SceneObject& hunter = player()->object();
    const Vec3 atGate = hunter.position();
    const Vec3 away(atGate.x + 40.f, 0.f, atGate.z);
    // Lifted 0.05 above the terrain at the new place, so that the player is not put down inside
    // the ground.
    hunter.setPosition(Vec3(away.x, groundAt(away) + 0.05f, away.z));
    frames(2);
    EXPECT_EQ(door->position(), shut);
    hunter.setPosition(atGate);
    // Half a second of the new run. A door that carried on from where it had stopped would be more
    // than 4 units along, which the upper limit of 1 below rules out.
    frames(15);
    EXPECT_TRUE(anim->enabled());
    EXPECT_LT(door->position().x, shut.x - 0.05f);
    EXPECT_GT(door->position().x, shut.x - 1.f) << "from the start of its run";
}

TEST_F(ContentScenes, SnowFallsRoundThePlayerAndLiesAsFarAsTheScopeSeesInTheSnowMissionsOnly) {
    for (int m : {14, 17, 19, 7, 10}) {
        SCOPED_TRACE("mission " + std::to_string(m));
        start(m);
        dismissBriefing();
        seconds(0.5f);
        WorldView view;
        collectWorld(engine, 16.f / 9.f, view);
        const bool snowMission = m == 14 || m == 17 || m == 19;
        EXPECT_EQ(view.snowing, snowMission);
        auto cover = [&](float x, float z) {
            float c = 0.f;
            for (const SnowPatch& p : view.snow) c = std::max(c, p.coverAt(x, z));
            return c;
        };
        // The upland beyond the fence is white in every mission; the forest edge to the south
        // only when the mission brings snow with it.
        EXPECT_GT(cover(view.eye.x, 300.f), 0.9f);
        if (!snowMission) {
            EXPECT_EQ(cover(view.eye.x, view.eye.z), 0.f);
            continue;
        }
        for (int k = 0; k < 8; ++k)
            for (float reach : {150.f, 350.f}) {
                const float a = float(k) * 0.785f;
                const float x = std::clamp(view.eye.x + reach * std::sin(a), -480.f, 480.f);
                const float z = std::clamp(view.eye.z + reach * std::cos(a), -480.f, 480.f);
                EXPECT_GT(cover(x, z), 0.9f) << "bare ground at " << x << "," << z;
            }
        const Vec3 eye = view.eye;
        bool round = false;
        for (const ModelDraw& d : view.models) {
            if (d.recipe.kind != "snow") continue;
            // The flakes' box rests on its object's origin: it must reach from below the eye to
            // well above it, and a good way round.
            const Vec3 base(d.world[3]);
            round = round || (base.y < eye.y - 1.f && base.y + d.recipe.size.y > eye.y + 10.f &&
                              std::fabs(base.x - eye.x) < 1.f && std::fabs(base.z - eye.z) < 1.f &&
                              d.recipe.size.x >= 40.f && d.recipe.size.z >= 40.f);
        }
        EXPECT_TRUE(round) << "a snow model falls round the player";
    }
}

TEST_F(ContentScenes, AMissionOfTheOtherSceneHasNoContentInThisOne) {
    // Scene "3" holds mission 4; the entry of mission 1 there is the placeholder, never shown.
    start(4);
    auto* lm = LevelManager::instance.get();
    ASSERT_NE(lm, nullptr);
    for (int m = 1; m <= 20; ++m) {
        // Missions count from 1 and the list from 0, so mission 4 is level[3].
        SceneObject* entry = lm->level[static_cast<std::size_t>(m - 1)].get();
        ASSERT_NE(entry, nullptr);
        const bool here = std::string(gameSceneForMission(m)) == "3";
        // Checks both directions at once: a mission of this scene must not be a placeholder, and a
        // mission of the other scene must be one.
        EXPECT_EQ(entry->name() == "Elsewhere", !here) << "mission " << m;
    }
}

TEST_F(ContentScenes, EveryMissionShowsTheHudOnceTheBriefingClosesAndPutsTheHuntAwayUnderThePause) {
    const char* const hud[] = {"/HUD/TimerDisplay", "/HUD/Health", "/HUD/PauseButton", "/HUD/ZoomSlider"};
    for (int m = 1; m <= 20; ++m) {
        SCOPED_TRACE("mission " + std::to_string(m));
        start(m);
        dismissBriefing();
        for (const char* h : hud) EXPECT_TRUE(isDrawn(*obj(h))) << h << " is not drawn in the hunt";
        // Not the same list as hud: the fire and infrared buttons are added, while the timer and
        // the health are left out, so nothing is claimed about those two under the pause.
        const std::vector<std::string> controls = {"/HUD/PauseButton", "/HUD/ZoomSlider", "/Controls/FireButton",
                                                   "/Controls/InfraredButton"};
        for (const auto& c : controls) EXPECT_TRUE(isDrawn(*obj(c))) << c << " is not drawn in the hunt";

        GameManagerScript::Instance->PauseMenu();
        frames(1);
        ASSERT_TRUE(isDrawn(*obj("/GUI_Manager/PausePanel")));
        for (const auto& c : controls) EXPECT_FALSE(isDrawn(*obj(c))) << c << " shows through the pause panel";
        EXPECT_FALSE(Gun::showCrosshair);
        // Resumes through the panel's own button, which also tests its binding and leaves the game
        // unpaused before the loop starts the next mission.
        ASSERT_TRUE(obj("/GUI_Manager/PausePanel/Resume")->get<Button>()->press());
        frames(1);
        for (const auto& c : controls) EXPECT_TRUE(isDrawn(*obj(c))) << c << " did not come back on resume";
    }
}

TEST_F(ContentScenes, AMissionStartedDirectlyFindsTheStoreAsTheMenuLeavesItOnAFirstRun) {
    start(4);
    // The fallback of 0 differs from the expected 1, so a key that was never written cannot pass.
    EXPECT_EQ(engine.settings().getInt("Volume", 0), 1);
    EXPECT_EQ(engine.settings().getInt("FirstTime", 0), 1);
    frames(2);
    EXPECT_EQ(engine.audioVolume, 1.f) << "sound on at first launch";

    // A player who has turned the sound off keeps it off.
    Engine quiet{EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1}};
    // Both keys are set before the mission starts, so that the start finds a store already in use
    // and has a choice to preserve.
    quiet.settings().setInt("FirstTime", 1);
    quiet.settings().setInt("Volume", 0);
    ASSERT_TRUE(startMission(quiet, 4, 1));
    quiet.runFrame(kFrame);
    // The fallback is 1 this time, so the 0 must really be in the store.
    EXPECT_EQ(quiet.settings().getInt("Volume", 1), 0);
    EXPECT_EQ(quiet.audioVolume, 0.f);
}

} // namespace
} // namespace tg
