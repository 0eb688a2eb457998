// The character mover: how animals and shooters walk over the level.

#include "physics/PhysicsFixture.h"

#include <cmath>

namespace tg::test {
namespace {

struct PhysicsMover : PhysicsFixture {
    /// A ramp rising along +z from the floor at z = `foot`, at `degrees`.
    SceneObject* ramp(float degrees, float foot = 2.f) {
        const float a = glm::radians(degrees);
        const float length = 40.f, thickness = 1.f;
        const Quat tilt = glm::angleAxis(-a, Vec3(1, 0, 0));
        const Vec3 topMiddle(0, 0.5f * length * std::sin(a), foot + 0.5f * length * std::cos(a));
        SceneObject* r = box("ramp", topMiddle - tilt * Vec3(0, 0.5f * thickness, 0), Vec3(10, thickness, length));
        r->setRotation(tilt);
        return r;
    }
    /// Walks for `seconds` at `wish` (units per second) by the Walk component.
    void walk(CharacterMover* m, const Vec3& wish, float seconds) {
        Walk* w = m->object().get<Walk>();
        if (!w) w = m->object().add<Walk>();
        w->wish = wish;
        steps(static_cast<int>(std::lround(seconds / 0.02f)));
        w->wish = Vec3(0);
    }
};

TEST_F(PhysicsMover, WalksUpASlopeWithinItsLimit) {
    floor();
    ramp(30.f);
    CharacterMover* m = mover("deer", Vec3(0, 0, -2));
    walk(m, Vec3(0, 0, 2), 6.f);
    const Vec3 p = m->object().position();
    EXPECT_GT(p.z, 2.f + 6.f) << "well up the ramp";
    // A round foot on a slope stands a little above the face under its middle.
    EXPECT_NEAR(p.y, (p.z - 2.f) * std::tan(glm::radians(30.f)), 0.15f) << "feet on the ramp's face";
    EXPECT_TRUE(m->isGrounded());
    EXPECT_GT(m->velocity().z, 1.5f);
}

TEST_F(PhysicsMover, SlopesSteeperThanTheLimitAreWalls) {
    struct Case {
        float slope;
        float limit;
        bool climbs;
    };
    for (const Case k : {Case{60.f, 45.f, false}, Case{40.f, 45.f, true}, Case{40.f, 30.f, false}, Case{60.f, 70.f, true}}) {
        SCOPED_TRACE(std::to_string(k.slope) + " at limit " + std::to_string(k.limit));
        engine.newEmptyScene("again");
        floor();
        ramp(k.slope);
        CharacterMover* m = mover("deer", Vec3(0, 0, -2));
        m->slopeLimit = k.limit;
        walk(m, Vec3(0, 0, 2), 5.f);
        const Vec3 p = m->object().position();
        if (k.climbs) {
            EXPECT_GT(p.y, 2.f);
        } else {
            EXPECT_LT(p.y, 0.1f) << "stays on the floor";
            EXPECT_LT(p.z, 2.f + 0.5f) << "stopped at the foot of the slope";
            EXPECT_TRUE(m->isGrounded()) << "on the floor, not on the slope";
        }
    }
}

TEST_F(PhysicsMover, SlidesAlongAWallItWalksInto) {
    floor();
    SceneObject* wall = box("wall", Vec3(2.5f, 1, 0), Vec3(1, 2, 40));  // its face is the plane x = 2
    (void)wall;
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    auto* log = m->object().add<NoticeLog>();
    walk(m, glm::normalize(Vec3(1, 0, 1)) * 2.f, 4.f);
    const Vec3 p = m->object().position();
    EXPECT_LE(p.x, 2.f - 0.4f + 1e-3f) << "never into the wall";
    EXPECT_GT(p.x, 2.f - 0.4f - 0.05f) << "pressed against it";
    EXPECT_GT(p.z, 4.f) << "most of the along-wall motion is kept";
    EXPECT_GT(log->count("bump wall"), 0);
    EXPECT_GT(log->count("bump floor"), 0) << "the ground is touched too";
}

TEST_F(PhysicsMover, GroundedOnlyOnceItHasLanded) {
    floor();
    CharacterMover* m = mover("deer", Vec3(0, 3, 0));
    EXPECT_FALSE(m->isGrounded());
    m->object().add<Walk>()->press = 0.f;
    steps(5);
    EXPECT_FALSE(m->isGrounded()) << "hanging in the air, not pressed down";
    EXPECT_NEAR(m->object().position().y, 3.f, 1e-5f);
    m->object().get<Walk>()->press = 10.f;
    steps(10);
    EXPECT_FALSE(m->isGrounded()) << "falling";
    steps(30);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(m->object().position().y, 0.02f, 0.015f) << "standing a skin above the floor";
    m->object().get<Walk>()->press = 0.f;
    steps(3);
    EXPECT_TRUE(m->isGrounded()) << "still standing with nothing pressing it down";
    m->move(Vec3(0, 2, 0));
    EXPECT_FALSE(m->isGrounded()) << "jumped";
}

TEST_F(PhysicsMover, StepsOntoLedgesUpToTheStepOffset) {
    struct Case {
        float ledge;
        bool onTop;
    };
    for (const Case k : {Case{0.2f, true}, Case{0.28f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(k.ledge);
        engine.newEmptyScene("again");
        floor();
        box("ledge", Vec3(0, k.ledge * 0.5f, 5), Vec3(10, k.ledge, 4));
        CharacterMover* m = mover("deer", Vec3(0, 0, 0));
        walk(m, Vec3(0, 0, 2), 3.f);
        const Vec3 p = m->object().position();
        if (k.onTop) {
            EXPECT_NEAR(p.y, k.ledge + 0.02f, 0.02f);
            EXPECT_GT(p.z, 4.f);
        } else {
            EXPECT_LT(p.y, 0.05f);
            EXPECT_LT(p.z, 3.f - 0.4f + 1e-3f);
        }
    }
}

TEST_F(PhysicsMover, DownhillWalkingStaysOnTheGround) {
    floor();
    ramp(20.f, -20.f);  // a long ramp rising to the mover's start
    CharacterMover* m = mover("deer", Vec3(0, 7.4f, 0));
    m->object().add<Walk>()->press = 0.1f;  // barely pressed: only snapping keeps it down
    steps(60);
    ASSERT_TRUE(m->isGrounded());
    walk(m, Vec3(0, 0, -2), 2.f);
    EXPECT_TRUE(m->isGrounded());
    const Vec3 p = m->object().position();
    EXPECT_NEAR(p.y, (p.z + 20.f) * std::tan(glm::radians(20.f)), 0.1f);
}

TEST_F(PhysicsMover, BumpsEveryColliderTouchedOncePerMove) {
    floor();
    box("rock", Vec3(0, 0.5f, 1.5f), Vec3(1));
    box("fog", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    auto* log = m->object().add<NoticeLog>();
    m->move(Vec3(0, -0.1f, 0));
    m->move(Vec3(0, -0.1f, 2));
    EXPECT_EQ(log->count("bump rock"), 1);
    EXPECT_EQ(log->count("bump floor"), 2);
    EXPECT_EQ(log->count("bump fog"), 0) << "triggers are not bumped";
    EXPECT_NEAR(m->object().position().z, 1.f - 0.4f, 0.03f) << "stopped at the rock, a skin away";
}

TEST_F(PhysicsMover, PassesThroughTriggersAndDynamicBodiesButNotOtherMovers) {
    floor();
    box("zone", Vec3(0, 1, 3), Vec3(4, 2, 1), true);
    SceneObject* ball = sphere("ball", Vec3(0, 1, 6), 0.5f);
    ball->add<RigidBody>()->useGravity = false;
    mover("stag", Vec3(0, 0, 10));
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    m->move(Vec3(0, 0, 20));
    EXPECT_NEAR(m->object().position().z, 10.f - 0.8f, 0.05f) << "stopped by the stag only";
}

TEST_F(PhysicsMover, IgnoresCollidersOfItsOwnObjectAndChildren) {
    floor();
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    m->object().add<BoxCollider>()->size = Vec3(1, 2, 1);
    SceneObject* zone = engine.createObject("hitzone", &m->object());
    zone->setLocalPosition(Vec3(0, 1, 0.5f));
    zone->add<BoxCollider>()->size = Vec3(0.5f);
    m->move(Vec3(0, -0.05f, 3));
    EXPECT_NEAR(m->object().position().z, 3.f, 1e-3f);
    EXPECT_NEAR(zone->position().z, 3.5f, 1e-3f) << "the hit zone rides along";
}

TEST_F(PhysicsMover, PushedOutOfWhatMovedIntoIt) {
    floor();
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    SceneObject* gate = box("gate", Vec3(0, 1, 2), Vec3(4, 2, 1));
    steps(1);
    gate->setPosition(Vec3(0, 1, 0.7f));  // now 0.2 deep into the capsule
    steps(1);
    m->move(Vec3(0, -0.01f, 0));
    EXPECT_LT(m->object().position().z, 0.2f - 0.4f + 0.01f);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(PhysicsMover, VelocityIsTheMoveOverTheFrameTime) {
    floor();
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    walk(m, Vec3(3, 0, 0), 1.f);
    EXPECT_NEAR(m->velocity().x, 3.f, 1e-3f);
    EXPECT_NEAR(m->velocity().y, 0.f, 1e-3f) << "pressing into the floor moves nothing down";
}

TEST_F(PhysicsMover, MovingADisabledMoverDoesNothingAndSaysSoOnce) {
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    m->setEnabled(false);
    m->move(Vec3(1, 0, 0));
    m->move(Vec3(1, 0, 0));
    EXPECT_EQ(m->object().position(), Vec3(0));
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("move() while the mover is disabled") != std::string::npos; }),
              1);
    m->setEnabled(true);
    m->move(Vec3(NAN, 0, 0));
    EXPECT_EQ(m->object().position(), Vec3(0));
    EXPECT_TRUE(Log::contains("not finite"));
}

} // namespace
} // namespace tg::test
