// The character mover: how animals and shooters walk over the level.

#include "physics/PhysicsFixture.h"

#include <cmath>

namespace tg::test {
namespace {

// Moves a CharacterMover through small scenes and checks where it ends up, what it stands on and
// which bumps it reports. The fixture adds a ramp and a timed walk, which drives the mover through
// a Walk component at one physics step a frame; the riding tests further down build on both with a
// driven platform. Expected positions come from the geometry: the 0.4 radius in front of a face,
// and a thin skin above the floor. Tests that loop over cases empty the scene first, so pointers
// from the previous case are dead.
struct PhysicsMover : PhysicsFixture {
    /// A ramp rising along +z from the floor at z = `foot`, at `degrees`.
    SceneObject* ramp(float degrees, float foot = 2.f) {
        const float a = glm::radians(degrees);
        const float length = 40.f, thickness = 1.f;
        const Quat tilt = glm::angleAxis(-a, Vec3(1, 0, 0));
        // The middle of the top face, half a length up the slope from the foot edge. The box is
        // centred half a thickness below it along the tilted normal, so the face itself meets y =
        // 0 at z = foot. At 30 degrees and foot 2 this point is y = 10, z = 19.3.
        const Vec3 topMiddle(0, 0.5f * length * std::sin(a), foot + 0.5f * length * std::cos(a));
        SceneObject* r = box("ramp", topMiddle - tilt * Vec3(0, 0.5f * thickness, 0), Vec3(10, thickness, length));
        r->setRotation(tilt);
        return r;
    }
    /// Walks for `seconds` at `wish` (units per second) by the Walk component.
    void walk(CharacterMover* m, const Vec3& wish, float seconds) {
        // An existing Walk is reused, so a press chosen by the test survives; a second one would
        // move the object twice a frame.
        Walk* w = m->object().get<Walk>();
        if (!w) w = m->object().add<Walk>();
        w->wish = wish;
        // Rounded because the float quotient may fall just below a whole number, and a plain cast
        // would then lose a step.
        steps(static_cast<int>(std::lround(seconds / 0.02f)));
        // Walk goes on pressing the mover down in later steps; just the sideways motion ends here.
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
    // The 40 degree slope appears under both a higher and a lower limit, so the outcome must come
    // from the limit and not from the slope alone.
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
    // Eight units on the diagonal, about 5.7 along each axis. The wall stops x after 1.6, while z
    // should keep most of its 5.7; the wall reaches z = 20, so its end is out of reach.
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
    // Walk still calls move each frame, but with nothing downward. The height stays at 3 because
    // the mover adds no fall of its own.
    m->object().add<Walk>()->press = 0.f;
    steps(5);
    EXPECT_FALSE(m->isGrounded()) << "hanging in the air, not pressed down";
    EXPECT_NEAR(m->object().position().y, 3.f, 1e-5f);
    // At 0.02 s a step this is 0.2 down per step: ten steps lead from 3 to about 1, still in the
    // air, and the next thirty are more than enough to land.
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
        // Six units of walking. The ledge spans z = 3 to 7, so a mover that climbs it ends on top
        // before the far edge, and a blocked one stops a radius short, at 2.6.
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
    // Each step goes 0.04 forward, where the 20 degree face drops about 0.015, but the press
    // supplies only 0.002. Without snapping the mover would drift off the face and lose its
    // ground.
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
    // Touches the rock and the floor in one call, so the floor's total is two, one per move, and
    // the rock's is one. The fog box surrounds the mover throughout.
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
    // A single long move past all three: the zone and the ball lie in its path, and the stag stops
    // it two radii short of z = 10.
    m->move(Vec3(0, 0, 20));
    EXPECT_NEAR(m->object().position().z, 10.f - 0.8f, 0.05f) << "stopped by the stag only";
}

TEST_F(PhysicsMover, ACrateIsPassedThroughOnlyWhileItsBodyIsOnWhateverOtherBodiesDo) {
    floor();
    SceneObject* crate = box("crate", Vec3(0, 1, 6), Vec3(1));
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    // Shots are bodies that come and go elsewhere in the meantime.
    auto shot = [&] {
        // Far from the walking line, so it can affect the result only through the set of bodies
        // the world knows, not by touching anything.
        SceneObject* bullet = sphere("bullet", Vec3(30, 5, 0), 0.05f);
        bullet->add<RigidBody>()->useGravity = false;
        steps(1);
        engine.destroy(bullet);
        steps(1);
    };
    auto walk = [&] {
        m->object().setPosition(Vec3(0, 0, 0));
        steps(1);
        m->move(Vec3(0, 0, 12));
        return m->object().position().z;
    };
    struct Stage {
        const char* what;
        bool bodyOn;
        float reached;
    };
    auto* body = crate->add<RigidBody>();
    body->useGravity = false;  // nothing moves it: it stays where it is put
    // The crate's near face is at 5.5, so a solid crate stops the mover at 5.1. The last stage
    // repeats the first to show that switching the body back on is noticed too.
    const Stage stages[] = {{"with its body on", true, 12.f}, {"its body switched off", false, 5.5f - 0.4f},
                            {"its body on again", true, 12.f}};
    for (const Stage& st : stages) {
        SCOPED_TRACE(st.what);
        body->setEnabled(st.bodyOn);
        shot();
        EXPECT_NEAR(walk(), st.reached, 0.05f);
    }
}

TEST_F(PhysicsMover, IgnoresCollidersOfItsOwnObjectAndChildren) {
    floor();
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    m->object().add<BoxCollider>()->size = Vec3(1, 2, 1);
    SceneObject* zone = engine.createObject("hitzone", &m->object());
    // Straight ahead of the capsule and overlapping it, so a mover that counted its children's
    // colliders could not walk forward freely.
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
    // The gate's near face is now at z = 0.2, and a radius of 0.4 puts the freed mover at -0.2 or
    // further back.
    EXPECT_LT(m->object().position().z, 0.2f - 0.4f + 0.01f);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(PhysicsMover, VelocityIsTheMoveOverTheFrameTime) {
    floor();
    CharacterMover* m = mover("deer", Vec3(0, 0, 0));
    walk(m, Vec3(3, 0, 0), 1.f);
    // No frame runs after the walk, so this is still the last walking step: the distance covered
    // over the frame time, not the wish.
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
    // Enabled again first, so that the refusal comes from the bad number and not from the disabled
    // state.
    m->move(Vec3(NAN, 0, 0));
    EXPECT_EQ(m->object().position(), Vec3(0));
    EXPECT_TRUE(Log::contains("not finite"));
}

// ---- riding what it stands on ---------------------------------------------------------------

/// Drives and turns its object every frame, as a vehicle's own code would.
class Drive : public Component {
public:
    // In world axes: turning the object does not bend its path.
    Vec3 velocity{0, 0, 0};
    float turnRate = 0.f;  // degrees a second about world up
    void onFrame() override {
        const float dt = engine().time().deltaTime;
        object().setPosition(object().position() + velocity * dt);
        object().setRotation(glm::angleAxis(glm::radians(turnRate * dt), Vec3(0, 1, 0)) * object().rotation());
    }
};

struct RideCase {
    const char* name;
    Vec3 velocity;
    float turnRate;
    bool riderFirst;  // the rider's hooks run before the platform's (else after)
    bool walks;       // the rider keeps moving itself (pressed down), or stands without a move
    friend void PrintTo(const RideCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the walking helpers with a RideCase per test. Tests declared with TEST_F on this fixture
// have no case and must not call GetParam.
struct PhysicsRide : PhysicsMover, ::testing::WithParamInterface<RideCase> {
    /// A flat-topped platform 4 wide and 6 long whose top is y = 1, driven by a Drive.
    SceneObject* platform() {
        SceneObject* p = box("bed", Vec3(0, 0.5f, 0), Vec3(4, 1, 6));
        p->add<Drive>();
        return p;
    }
};

TEST_P(PhysicsRide, StaysWhereItStandsOnWhatMovesAndTurnsWithIt) {
    const RideCase c = GetParam();
    floor(400.f);
    CharacterMover* rider = nullptr;
    SceneObject* bed = nullptr;
    auto makeRider = [&] {
        // Just above the bed's top and away from its middle, so a turning bed has to carry the
        // rider round an arc as well as turn it.
        rider = mover("hunter", Vec3(1, 1.05f, -1.5f));
        rider->object().add<Walk>();
    };
    if (c.riderFirst) makeRider();
    bed = platform();
    if (!c.riderFirst) makeRider();
    walk(rider, Vec3(0), 0.5f);  // settle onto the bed
    // From here no move is called for this rider, so carrying it must not depend on its own moves.
    if (!c.walks) rider->object().get<Walk>()->setEnabled(false);
    ASSERT_TRUE(rider->isGrounded());
    ASSERT_EQ(rider->ground(), bed->get<BoxCollider>());
    // The rider's place in the bed's own frame, with the bed's position and turn taken out; it
    // stays constant while the rider is carried properly.
    const Vec3 onBed = glm::inverse(bed->rotation()) * (rider->object().position() - bed->position());
    const Quat riderTurn = rider->object().rotation();
    const Quat bedTurn = bed->rotation();

    bed->get<Drive>()->velocity = c.velocity;
    bed->get<Drive>()->turnRate = c.turnRate;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        // Measured after both have run their frame. At 4 units a second the bed covers 0.08 per
        // step, so a rider lagging one frame would exceed the 0.02 allowed.
        const Vec3 now = glm::inverse(bed->rotation()) * (rider->object().position() - bed->position());
        ASSERT_NEAR(glm::length(now - onBed), 0.f, 0.02f) << "frame " << i << ": the rider keeps its place on the bed";
    }
    // A bed that turns on the spot covers no distance, so its turn rate is added to let that case
    // pass.
    EXPECT_GT(glm::length(bed->position() - Vec3(0, 0.5f, 0)) + std::fabs(c.turnRate), 1.f) << "the bed went somewhere";
    const Quat bedChange = bed->rotation() * glm::inverse(bedTurn);
    const Quat riderChange = rider->object().rotation() * glm::inverse(riderTurn);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(bedChange, riderChange)), 1.f, 1e-4f) << "turned as much as the bed";
    EXPECT_NEAR(glm::dot(rider->object().up(), Vec3(0, 1, 0)), 1.f, 1e-5f) << "and still upright";
    if (c.walks) {
        EXPECT_TRUE(rider->isGrounded());
    }
}

INSTANTIATE_TEST_SUITE_P(Rides, PhysicsRide,
                         ::testing::Values(RideCase{"DrivesAheadRiderFirst", Vec3(0, 0, 4), 0.f, true, true},
                                           RideCase{"DrivesAheadRiderLast", Vec3(0, 0, 4), 0.f, false, true},
                                           RideCase{"TurnsOnTheSpot", Vec3(0), 40.f, true, true},
                                           RideCase{"DrivesInACurve", Vec3(3, 0, 2), -25.f, false, true},
                                           RideCase{"CarriesARiderThatDoesNotMove", Vec3(0, 0, 4), 15.f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRide, AStepOffTheBedLeavesTheRiderBehindAndALostBedDropsIt) {
    const Collider* ground = floor(400.f)->get<BoxCollider>();
    SceneObject* bed = platform();
    CharacterMover* rider = mover("hunter", Vec3(1.4f, 1.05f, 2.f));
    walk(rider, Vec3(0), 0.3f);
    ASSERT_EQ(rider->ground(), bed->get<BoxCollider>());
    // Off the side of a slowly driving bed, onto the floor.
    bed->get<Drive>()->velocity = Vec3(0, 0, 0.5f);
    // The side edge is 0.6 away and the drop is 1 unit at 4 a second, so one second is enough to
    // walk off and land.
    walk(rider, Vec3(3, 0, 0), 1.f);
    ASSERT_EQ(rider->ground(), ground);
    const Vec3 down = rider->object().position();
    EXPECT_NEAR(down.y, 0.f, 0.05f);
    // The bed drives on for another unit meanwhile; a rider still tied to it would be dragged
    // along.
    walk(rider, Vec3(0), 2.f);
    EXPECT_NEAR(glm::length(rider->object().position() - down), 0.f, 1e-3f) << "left behind";

    // A rider whose bed goes away under it falls; nothing carries it.
    CharacterMover* second = mover("second", bed->position() + Vec3(0, 0.55f, 0));
    walk(second, Vec3(0), 0.3f);
    ASSERT_EQ(second->ground(), bed->get<BoxCollider>());
    engine.destroy(bed);
    // One second of pressing at 4 units a second covers the fall of one unit with room to spare.
    walk(second, Vec3(0), 1.f);
    EXPECT_EQ(second->ground(), ground);
    EXPECT_NEAR(second->object().position().y, 0.f, 0.05f);
}

} // namespace
} // namespace tg::test
