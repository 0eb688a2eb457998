// Deer on a real character mover: walking and running, pauses on obstacles, the running deer's
// early re-decision, route order, standing in the air at speed 0 and stopped game time.

#include "animals/AnimalField.h"
#include "animals/DeerMovement.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace tg::test {
namespace {

// Counts the mover's bumps against the rocks, so a test can prove that the deer really met the
// obstacle and did not merely pass beside it.
class DeerBumps : public Component {
public:
    int rocks = 0;
    void onMoverBump(Collider& other) override {
        if (other.object().name() == "Rocks") ++rocks;
    }
};

struct AnimalDeer : AnimalField {
    DeerMovement* deer(const Vec3& at) {
        SceneObject* o = copy("animal_deer", at);
        return o ? o->get<DeerMovement>() : nullptr;
    }
    // Hides the fixture's helper of the same name: a deer's clips are on its model, child 0, and
    // not on the object that carries the movement.
    static ClipAnimation* clipsOf(const DeerMovement& d) { return d.object().child(0)->get<ClipAnimation>(); }
    static bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }
};

TEST_F(AnimalDeer, AWalkingDeerPausesOnABumpUntilItsDecisionRunsOut) {
    obj("/Rocks")->setActive(true);
    DeerMovement* d = deer(waypoint(0)->position());
    d->state = 0;
    // The approach loop runs at most 400 frames, so a decision this long should not run out before
    // the deer reaches the rocks.
    d->timethink = 400;
    d->currWayPoint = Ref<SceneObject>(waypoint(1));
    for (int f = 0; f < 400 && d->state == 0; ++f) frames(1);
    ASSERT_EQ(d->state, 1) << "never bumped into the rocks";
    // With the obstacle gone, only the remaining decision time can keep the deer standing.
    obj("/Rocks")->setActive(false);
    const Vec3 stop = flat(d->object().position());
    for (int f = 0; f < 500; ++f) {
        // Read before the frame, because the frame that starts at zero or below is the one that
        // draws a new decision. Until then the counter has to drop by exactly one a frame, with
        // the deer still in its pause.
        const int before = d->timethink;
        frames(1);
        if (before <= 0) {
            EXPECT_TRUE(between(d->timethink, 100, 499)) << "a new decision is drawn";
            return;
        }
        EXPECT_EQ(d->timethink, before - 1);
        EXPECT_EQ(d->state, 1);
        EXPECT_LT(glm::distance(flat(d->object().position()), stop), 0.05f);
        EXPECT_TRUE(clipsOf(*d)->isPlaying("Idle")) << "the pause clip, on the model child";
    }
    ADD_FAILURE() << "the pause never ended";
}

TEST_F(AnimalDeer, ARunningDeerRedecidesOnItsThirdFrameNeverPausesAndRunsOverObstacles) {
    obj("/Rocks")->setActive(true);
    DeerMovement* d = deer(waypoint(0)->position());
    d->running = true;
    // Tells the deer it stands at waypoint 0, so its first target has to be waypoint 1.
    d->object().sendMessage("SetCurrWayPointIndex", 0, true);
    auto* bumps = d->object().add<DeerBumps>();
    // The next three frames are checked one by one: the first draws a decision of 100 to 499, the
    // second forces it to 0, and the third draws again and leaves the target at waypoint 1.
    frames(1);
    EXPECT_TRUE(between(d->timethink, 100, 499));
    frames(1);
    EXPECT_EQ(d->timethink, 0) << "the forced re-decision";
    frames(1);
    EXPECT_TRUE(between(d->timethink, 100, 499));
    EXPECT_EQ(d->currWayPoint.get(), waypoint(1));
    const int drawn = d->timethink;
    frames(1);
    EXPECT_EQ(d->timethink, drawn - 1) << "only once in its life";

    Vec3 prev = flat(d->object().position());
    float travelled = 0.f;
    const int kFrames = 900;
    for (int f = 0; f < kFrames; ++f) {
        frames(1);
        ASSERT_EQ(d->state, 0) << "frame " << f;
        const Vec3 now = flat(d->object().position());
        travelled += glm::distance(now, prev);
        prev = now;
    }
    EXPECT_TRUE(clipsOf(*d)->isPlaying("Run"));
    // Without this the run would prove nothing about obstacles, since a route that missed the
    // rocks would pass as well.
    EXPECT_GT(bumps->rocks, 0);
    // 900 frames at 1/60 s are 15 seconds. Path length is summed frame by frame, so curves count
    // in full; the lower bound leaves room for time lost at turns and rocks.
    const float speed = travelled / (kFrames * kFieldFrame);
    EXPECT_GT(speed, 0.85f * d->runSpeed);
    EXPECT_LT(speed, 1.01f * d->runSpeed);
}

TEST_F(AnimalDeer, ADeerPlacedAtAWaypointHeadsForTheNextOneAndGoesRoundTheLoop) {
    DeerMovement* placed = deer(waypoint(3)->position());
    placed->running = true;  // no pauses, so the walk is short
    placed->object().sendMessage("SetCurrWayPointIndex", 3, true);
    DeerMovement* unplaced = deer(Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(unplaced->currWayPoint.get(), waypoint(0));
    // Starts with the target chosen in the first frame and grows only when the target changes.
    // Placed at 3, the deer should list 4, then wrap to 0, then 1.
    std::vector<SceneObject*> visited{placed->currWayPoint.get()};
    for (int f = 0; f < 3000 && visited.size() < 3; ++f) {
        frames(1);
        if (visited.back() != placed->currWayPoint.get()) visited.push_back(placed->currWayPoint.get());
    }
    EXPECT_EQ(visited, (std::vector<SceneObject*>{waypoint(4), waypoint(0), waypoint(1)}));
}

TEST_F(AnimalDeer, AWalkingDeerAtSpeedZeroStaysInTheAirWhileOneWithSpeedFalls) {
    DeerMovement* still = deer(Vec3(-10, 1, -20));
    still->moveSpeed = 0.f;
    DeerMovement* walker = deer(Vec3(-5, 1, -20));
    frames(120);
    // Compared exactly, because a deer at speed 0 should not be moved at all; the walker gets a
    // tolerance for how it settles on the ground.
    EXPECT_FLOAT_EQ(still->object().position().y, 1.f);
    EXPECT_NEAR(walker->object().position().y, 0.f, 0.05f);
}

struct RockCase {
    const char* name;
    bool running;
    float aside;  // the boulder's middle off the straight way, to the deer's right
    friend void PrintTo(const RockCase& c, std::ostream* os) { *os << c.name; }
};

struct AnimalDeerRock : AnimalDeer, ::testing::WithParamInterface<RockCase> {};

TEST_P(AnimalDeerRock, ADeerGetsPastARockAcrossItsRoute) {
    const RockCase c = GetParam();
    // A boulder square across the way from WP0 to WP1, half way.
    const Vec3 from = waypoint(0)->position(), to = waypoint(1)->position();
    const Vec3 along = glm::normalize(flat(to - from));
    // The horizontal vector to the right of the way: heading along +z, (0, 0, 1), it gives (1, 0,
    // 0).
    const Vec3 right(along.z, 0.f, -along.x);
    SceneObject* rock = engine.createObject("Boulder");
    rock->setTag("Enivorment");
    // The box is 1.5 high, so a middle at 0.75 above the waypoints' midpoint rests its underside
    // at their level.
    rock->setPosition((from + to) * 0.5f + right * c.aside + Vec3(0, 0.75f, 0));
    // Turns the box with the route, so its 3 unit side lies across the way. Shifted by 0.8 it
    // still reaches from -0.7 to 2.3 and blocks the straight line.
    rock->setRotation(lookRotation(along));
    rock->add<BoxCollider>()->size = Vec3(3.f, 1.5f, 1.f);
    DeerMovement* d = deer(from);
    d->running = c.running;
    d->object().sendMessage("SetCurrWayPointIndex", 0, true);
    bool arrived = false;
    for (int f = 0; f < 5400 && !arrived; ++f) {  // 90 s, pauses included
        frames(1);
        // The target moves on to waypoint 2 only once waypoint 1 counts as reached, which lies
        // beyond the boulder.
        arrived = d->currWayPoint.get() == waypoint(2);
    }
    EXPECT_TRUE(arrived) << "stuck at " << d->object().position().x << ", " << d->object().position().z;
}

// Covers walking and running head on, and each gait once with the boulder off centre, where one
// side is the shorter way round.
INSTANTIATE_TEST_SUITE_P(Rocks, AnimalDeerRock,
                         ::testing::Values(RockCase{"WalkingHeadOn", false, 0.f}, RockCase{"RunningHeadOn", true, 0.f},
                                           RockCase{"WalkingRockToTheLeft", false, -0.8f},
                                           RockCase{"RunningRockToTheRight", true, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalDeer, StoppedGameTimeFreezesTheDeerButItsDecisionsGoOn) {
    DeerMovement* d = deer(Vec3(4, 1, -5));  // in the air: it would fall if time ran
    // Short enough to run out well within the 600 stopped frames, so at least one new decision
    // must be drawn while the position stays exactly the same.
    d->timethink = 30;
    // One frame at normal speed lets the deer start before time is stopped; the reference position
    // is taken after it.
    frames(1);
    engine.time().timeScale = 0.f;
    const Vec3 pos = d->object().position();
    int draws = 0;
    for (int f = 0; f < 600; ++f) {
        const int before = d->timethink;
        frames(1);
        if (before <= 0) ++draws;
        EXPECT_EQ(d->object().position(), pos);
    }
    EXPECT_GE(draws, 1);
}

} // namespace
} // namespace tg::test
