// The scene props: the driving jeep, vehicle boarding, the gate wall and the snow follower,
// by hand-built objects and by the physics world on small fixture scenes.

#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "props/CarScript.h"
#include "props/JeepStarter.h"
#include "props/MoveJeep.h"
#include "props/WallAnimation.h"
#include "props/snowFollow.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tg::test {
namespace {

// Drives the jeep, boarding, gate and snow scripts frame by frame and checks what they leave
// behind: positions, which objects are shown, animator state and log lines. Some tests build
// objects in an empty scene; others load a small fixture scene. A trigger is either called
// directly with a collider, which tests the script's rule alone, or caused by moving objects and
// running frames, which brings in the physics world as well. The fixtures for the car and the gate
// load their scene and run one frame before they fetch the components their tests use.
// CarScript::carNo is static and outlives a scene, so it is reset around every test.
struct PropsScene : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        CarScript::carNo = 0;
    }
    void TearDown() override {
        CarScript::carNo = 0;
        SceneFixture::TearDown();
    }
    using SceneFixture::frames;
    /// Frames of another length than the fixture's.
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    /// A collider on an object of its own, for handing to trigger hooks.
    Collider& visitor(const std::string& name, const std::string& tag) {
        SceneObject* o = engine.createObject(name);
        o->setTag(tag);
        o->setPosition(Vec3(500, 500, 500));  // far from every zone
        return *o->add<SphereCollider>();
    }
};

// Compares axis by axis, so a failure shows which coordinate is off, and eps bounds each axis
// rather than the distance.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// ---- the jeep -------------------------------------------------------------------------------

using PropsJeep = PropsScene;

TEST_F(PropsJeep, DrivesOneUnitPerSecondAlongItsOwnForwardAtAnyFrameRate) {
    engine.newEmptyScene("t");
    for (const float fps : {60.f, 30.f, 144.f}) {
        SCOPED_TRACE(fps);
        SceneObject* jeep = engine.createObject("Jeep");
        jeep->setPosition(Vec3(2, 0.5f, -4));
        // A yaw of 90 degrees turns forward from +Z to +X, so a script that moved along the
        // world's Z axis would fail here.
        jeep->setRotation(eulerDegrees(Vec3(0, 90, 0)));  // facing +X
        jeep->add<MoveJeep>();
        frames(1, 1.f / fps);  // the first frame moves it too
        // The start is read after that first frame, so the measured stretch is exactly three
        // seconds: 180 frames at 60 fps, 90 at 30 and 432 at 144. The wider tolerance below leaves
        // room for rounding summed over that many steps.
        const Vec3 start = jeep->position();
        frames(static_cast<int>(fps) * 3, 1.f / fps);
        expectNear(jeep->position() - start, Vec3(3, 0, 0), 1e-3f);
        engine.destroy(jeep);
        frames(1);
    }
}

TEST_F(PropsJeep, StandsStillWhileGameTimeStandsStillOrItsObjectIsOff) {
    engine.newEmptyScene("t");
    SceneObject* jeep = engine.createObject("Jeep");
    jeep->add<MoveJeep>();
    frames(1);
    Vec3 at = jeep->position();
    engine.time().timeScale = 0.f;
    frames(120);
    EXPECT_EQ(jeep->position(), at);
    engine.time().timeScale = 1.f;
    jeep->setActive(false);
    frames(120);
    EXPECT_EQ(jeep->position(), at);
    jeep->setActive(true);
    frames(60);
    // Sixty fixture frames give one unit along +Z. The 240 frames spent stopped or switched off
    // must not be made up for afterwards, or the jeep would be further on.
    expectNear(jeep->position(), at + Vec3(0, 0, 1));
}

TEST_F(PropsJeep, ATargetTouchingTheJeepIsOnlyWrittenToTheLog) {
    engine.newEmptyScene("t");
    SceneObject* jeep = engine.createObject("Jeep");
    auto* drive = jeep->add<MoveJeep>();
    drive->onContact(visitor("Rock", "Untagged"));
    EXPECT_FALSE(Log::contains("Game Over"));
    drive->onContact(visitor("Deer", "Target"));
    EXPECT_TRUE(Log::contains("Game Over"));
    // The time scale is still 1, so the contact has not paused the game.
    EXPECT_EQ(engine.time().timeScale, 1.f);
}

TEST_F(PropsJeep, AParkedJeepDrivesOffWhenItsStarterIsSwitchedOnAndNotBefore) {
    engine.newEmptyScene("t");
    SceneObject* jeep = engine.createObject("Jeep");
    auto* drive = jeep->add<MoveJeep>();
    drive->setEnabled(false);
    SceneObject* content = engine.createObject("Content");
    // Switched off before the starter is added, so the starter has no active moment in which to
    // start the jeep early.
    content->setActive(false);
    content->add<JeepStarter>()->jeep = Ref<MoveJeep>(drive);
    seconds(2.f);
    EXPECT_EQ(jeep->position(), Vec3(0)) << "parked while the content is off";
    content->setActive(true);
    seconds(2.f);
    // At one unit per second, 0.05 allows a lag of about three frames at 60 fps between switching
    // the content on and the first movement.
    expectNear(jeep->position(), Vec3(0, 0, 2), 0.05f);
    content->setActive(false);
    seconds(1.f);
    expectNear(jeep->position(), Vec3(0, 0, 3), 0.05f);  // once started it keeps driving
}

// ---- vehicle boarding -----------------------------------------------------------------------

struct PropsCar : PropsScene {
    CarScript* car = nullptr;
    void SetUp() override {
        PropsScene::SetUp();
        ASSERT_TRUE(engine.loadSceneNow("props_vehicle"));
        frames(1);
        car = obj("/Vehicles/2")->get<CarScript>();
    }
    // Boarding is four switches together: two things shown and two hidden. The inner panel is left
    // out because it depends on the vehicle's number, so tests check it separately.
    bool boarded() const {
        return shown("/VehicleCamera") && shown("/UI/VehiclePanel") && !shown("/Person") && !shown("/UI/Controls");
    }
};

TEST_F(PropsCar, ThePersonBoardsVehicleTwoWithItsInnerPanel) {
    car->onTriggerEnter(*obj("/Person")->get<Collider>());
    // The number counts from zero while vehicle and panel names count from one: the object named
    // "2" gives 1, and the panel shown is Inner2.
    EXPECT_EQ(CarScript::carNo, 1);
    EXPECT_TRUE(boarded());
    EXPECT_TRUE(shown("/UI/Inner2"));
    EXPECT_FALSE(shown("/UI/Inner1"));
    EXPECT_FALSE(obj("/Person/Camera")->activeSelf());
}

TEST_F(PropsCar, OnlyThePersonTagBoards) {
    // "Person" is in the list because the tag that boards is lower-case "person": the comparison
    // is case-sensitive.
    for (const char* tag : {"Player", "Untagged", "Person"}) {
        car->onTriggerEnter(visitor(std::string("v") + tag, tag));
        EXPECT_FALSE(shown("/VehicleCamera")) << tag;
        EXPECT_TRUE(shown("/UI/Controls")) << tag;
    }
}

TEST_F(PropsCar, AVehicleNamedOutsideOneToSixKeepsThePreviousNumber) {
    struct Case {
        const char* name;
        int before;
        int after;
    };
    // "12" starting from 2 must stay 2; reading just its first digit would give 0 and just its
    // last would give 1. "6" and "1" are the ends of the valid range and give 5 and 0.
    for (const Case c : {Case{"7", 0, 0}, Case{"7", 4, 4}, Case{"0", 3, 3}, Case{"12", 2, 2}, Case{"6", 0, 5}, Case{"1", 5, 0}}) {
        SCOPED_TRACE(c.name);
        // Loads the scene afresh for each case, so a panel shown by the case before cannot satisfy
        // this one. It also sets carNo back to 0 and fetches car again, so the rename and the
        // starting number have to come after it.
        SetUp();
        obj("/Vehicles/2")->setName(c.name);
        CarScript::carNo = c.before;
        car->onTriggerEnter(visitor("p", "person"));
        EXPECT_EQ(CarScript::carNo, c.after);
        EXPECT_TRUE(shown("/UI/Inner" + std::to_string(c.after + 1))) << "that vehicle's inner panel";
    }
}

TEST_F(PropsCar, AMissingInnerPanelIsReportedAndTheRestStillSwitches) {
    // Leaves only the panel at index 0. Vehicle 2 looks up index 1, which is now past the end of
    // the list.
    car->innerPanels.resize(1);
    car->onTriggerEnter(visitor("p", "person"));
    EXPECT_TRUE(Log::contains("no inner panel for vehicle 2"));
    EXPECT_TRUE(boarded());
}

TEST_F(PropsCar, AnyColliderLeavingSwitchesBackToTheOnFootView) {
    car->onTriggerEnter(*obj("/Person")->get<Collider>());
    // The person boarded, but it is the dog's collider that leaves: the exit hook does not check
    // who goes out.
    car->onTriggerExit(*obj("/Dog")->get<Collider>());
    EXPECT_FALSE(shown("/VehicleCamera"));
    EXPECT_TRUE(shown("/Person"));
    EXPECT_TRUE(obj("/Person/Camera")->activeSelf());
    EXPECT_TRUE(shown("/UI/VehiclePanel")) << "leaving does not touch the panels";
    EXPECT_TRUE(shown("/UI/Inner2"));
    EXPECT_FALSE(shown("/UI/Controls"));
}

TEST_F(PropsCar, BoardingInTheWorldStaysBoardedAndAnotherColliderLeavingSwitchesBack) {
    // Boarding switches the person off while it stands in the zone. If that counted as leaving,
    // the view would flip straight back, and the frames that follow would show it.
    obj("/Person")->setPosition(Vec3(0.5f, 0, 0));
    frames(10);  // several physics steps with the person taken out of the world inside the zone
    EXPECT_TRUE(boarded()) << "switching the person off inside the zone is not leaving it";
    EXPECT_TRUE(shown("/UI/Inner2"));

    obj("/Person")->setPosition(Vec3(10, 0, 0));  // the rider is carried off while switched off
    obj("/Dog")->setPosition(Vec3(0, 0, 0.5f));
    frames(3);
    EXPECT_TRUE(boarded()) << "a dog walking in boards nobody";
    // Only now does a collider really leave the zone. The person comes back on at x = 10, where it
    // was carried, which is why the next ten frames must not board it again.
    obj("/Dog")->setPosition(Vec3(-10, 0, 0));
    frames(3);
    EXPECT_FALSE(shown("/VehicleCamera"));
    EXPECT_TRUE(shown("/Person"));
    frames(10);
    EXPECT_TRUE(shown("/Person")) << "no boarding again: the person stands outside";
}

// ---- the gate wall --------------------------------------------------------------------------

struct PropsWall : PropsScene {
    WallAnimation* gate = nullptr;
    Animator* anim = nullptr;
    SceneObject* wall = nullptr;
    Collider* player = nullptr;
    void SetUp() override {
        PropsScene::SetUp();
        ASSERT_TRUE(engine.loadSceneNow("props_gate"));
        frames(1);
        gate = obj("/GateZone")->get<WallAnimation>();
        wall = obj("/Wall");
        anim = wall->get<Animator>();
        player = obj("/Player")->get<Collider>();
    }
};

TEST_F(PropsWall, ThePlayerStayingMovesTheWallFor4Point4SecondsThenHoldsIt) {
    gate->onTriggerEnter(*player);
    EXPECT_TRUE(anim->enabled());
    // Moved by hand to a spot that differs from the wall's starting place (0, 0, 3), so the last
    // check can tell holding the wall from putting it back.
    wall->setPosition(Vec3(0, 2, 3));  // where the animation has taken it
    // 4.35 s and then 4.45 s bracket the 4.4 s wait closely without depending on the exact frame
    // in which it ends.
    seconds(4.35f);
    EXPECT_TRUE(anim->enabled());
    seconds(0.1f);
    EXPECT_FALSE(anim->enabled());
    expectNear(wall->position(), Vec3(0, 2, 3));
}

TEST_F(PropsWall, ThePlayerLeavingPutsTheWallBackAtOnce) {
    gate->onTriggerEnter(*player);
    seconds(1.f);
    wall->setPosition(Vec3(0, 1.2f, 3));
    gate->onTriggerExit(*player);
    EXPECT_FALSE(anim->enabled());
    expectNear(wall->position(), Vec3(0, 0, 3));
}

// Leaving does not cancel a running wait. Entries at 0 s and 3 s have waits that end at 4.4 s and
// 7.4 s; the checks fall at 4.35 s, 4.45 s and 7.45 s, so the second visit gets only about 1.4 s
// of movement.
TEST_F(PropsWall, ReEnteringWhileAWaitRunsIsStoppedByTheFirstWait) {
    gate->onTriggerEnter(*player);
    seconds(2.f);
    gate->onTriggerExit(*player);
    seconds(1.f);
    gate->onTriggerEnter(*player);
    EXPECT_TRUE(anim->enabled());
    seconds(1.35f);  // 4.35 s after the first entry
    EXPECT_TRUE(anim->enabled());
    seconds(0.1f);
    EXPECT_FALSE(anim->enabled()) << "the first entry's wait is up";
    seconds(3.f);
    EXPECT_FALSE(anim->enabled()) << "the second wait only disables it again";
}

TEST_F(PropsWall, OtherTagsChangeNothing) {
    Collider& deer = *obj("/Deer")->get<Collider>();
    gate->onTriggerEnter(deer);
    EXPECT_FALSE(anim->enabled());
    gate->onTriggerEnter(*player);
    wall->setPosition(Vec3(0, 2, 3));
    // The player is still inside, so a deer walking out must neither stop the animation nor reset
    // the wall.
    gate->onTriggerExit(deer);
    EXPECT_TRUE(anim->enabled());
    expectNear(wall->position(), Vec3(0, 2, 3));
}

TEST_F(PropsWall, StoppedGameTimeHoldsTheWait) {
    gate->onTriggerEnter(*player);
    engine.time().timeScale = 0.f;
    // Far longer than the wait, so a wait counted in real time would have run out here. The 4.5 s
    // after the restart then cover the full 4.4 s.
    seconds(10.f);
    EXPECT_TRUE(anim->enabled());
    engine.time().timeScale = 1.f;
    seconds(4.5f);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(PropsWall, WalkingThroughTheZoneInTheWorld) {
    obj("/Player")->setPosition(Vec3(1, 0, 0));
    frames(2);
    EXPECT_TRUE(anim->enabled());
    // Off its starting place, so the check after the player leaves proves that the wall was put
    // back.
    wall->setPosition(Vec3(0, 2.5f, 3));
    obj("/Player")->setPosition(Vec3(20, 0, 0));
    frames(2);
    EXPECT_FALSE(anim->enabled());
    expectNear(wall->position(), Vec3(0, 0, 3));

    obj("/Deer")->setPosition(Vec3(-1, 0, 0));
    frames(2);
    EXPECT_FALSE(anim->enabled()) << "only the player opens the gate";
}

// ---- the snow -------------------------------------------------------------------------------

using PropsSnow = PropsScene;

TEST_F(PropsSnow, TheSnowHangsExactly15AboveThePlayerWhereverItGoes) {
    ASSERT_TRUE(engine.loadSceneNow("props_snow"));
    SceneObject* snow = obj("/Snow");
    SceneObject* player = obj("/Player");
    const Quat turn = eulerDegrees(Vec3(0, 30, 0));
    snow->setRotation(turn);
    frames(1);
    // The fixture's player stands at (3, 1.5, -7), and 1.5 + 15 = 16.5. The comparison is exact
    // because the position is set outright each frame, with no easing towards it.
    EXPECT_EQ(snow->position(), Vec3(3, 16.5f, -7));
    for (const Vec3 p : {Vec3(0, 0, 0), Vec3(-120.25f, 33.5f, 4000), Vec3(1e-3f, -8, 2)}) {
        player->setPosition(p);
        frames(1);
        EXPECT_EQ(snow->position(), Vec3(p.x, p.y + 15.f, p.z));
    }
    snow->setPosition(Vec3(9, 9, 9));  // moved from outside: back above the player next frame
    frames(1);
    // The loop left the player at (0.001, -8, 2), and -8 + 15 = 7.
    EXPECT_EQ(snow->position(), Vec3(1e-3f, 7, 2));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(snow->rotation(), turn)), 1.f, 1e-6f) << "the rotation is left alone";
}

TEST_F(PropsSnow, AChildSnowStillFollowsInWorldSpace) {
    ASSERT_TRUE(engine.loadSceneNow("props_snow"));
    SceneObject* rig = engine.createObject("Rig");
    rig->setPosition(Vec3(50, -5, 0));
    obj("/Snow")->setParent(rig);
    frames(1);
    // Had the script written a local position, the rig's offset would be added and the snow would
    // end up at (53, 11.5, -7).
    EXPECT_EQ(obj("/Rig/Snow")->position(), Vec3(3, 16.5f, -7));
}

TEST_F(PropsSnow, NoPlayerIsReportedOnceAndTheSnowStays) {
    engine.newEmptyScene("t");
    SceneObject* snow = engine.createObject("Snow");
    snow->setPosition(Vec3(1, 2, 3));
    snow->add<snowFollow>();
    frames(30);
    EXPECT_EQ(snow->position(), Vec3(1, 2, 3));
    const auto& lines = Log::lines();
    // Thirty frames ran without a player, so a report made every frame would give 30 lines instead
    // of one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("snowFollow") != std::string::npos; }), 1);
}

} // namespace
} // namespace tg::test
