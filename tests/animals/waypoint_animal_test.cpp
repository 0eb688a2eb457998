// The waypoint movement family on a real character mover: route order, the roar and the
// charge, attacks on the player and on the protected deer, fleeing, obstacles, standing,
// the bear's attack object and stopped game time.

#include "animals/AnimalMovement.h"
#include "animals/AnimalMovementFree.h"
#include "animals/BearMovement.h"
#include "animals/AnimalField.h"
#include "animals/LoinMovement.h"
#include "animals/WolfMovement.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

#include <set>

namespace tg::test {

// Drives five waypoint-movement classes frame by frame and checks their state, targets and timers
// along with counted hits, sounds and prey reports. A test places an animal, sets its fields
// before the first frame, puts the player where it will or will not raise the alarm, then steps
// until an event or a frame limit. In these checks state 0 is moving, 3 is roaring, and 1 is
// standing, which covers both a pause and an attack in reach. Frames run at 60 a second, so an
// attackTime of 0.5 means a hit about every 30 frames. The counter here is static: all objects
// that receive PreyDeath add to one total.
int PreyDeathCounter::count = 0;
TG_COMPONENT(PreyDeathCounter) { c.op("PreyDeath", &PreyDeathCounter::PreyDeath); }

namespace {

// Most parameterised suites below run once per name in this list, so a class added here is also
// held to their per-class expectations, such as the clip speeds.
const std::vector<std::string> kFamily{"AnimalMovement", "AnimalMovementFree", "LoinMovement", "BearMovement",
                                       "WolfMovement"};

/// Counts the bumps its object's mover makes into the obstacle patch.
class BumpLog : public Component {
public:
    int rocks = 0;
    void onMoverBump(Collider& other) override {
        if (other.object().name() == "Rocks") ++rocks;
    }
};

// The wild flag is reached through two separate classes and not through WaypointAnimal, hence one
// cast for each. An animal that is neither is left as it is.
void makeWild(WaypointAnimal& a) {
    if (auto* m = dynamic_cast<AnimalMovement*>(&a)) m->wild = true;
    if (auto* f = dynamic_cast<AnimalMovementFree*>(&a)) f->wild = true;
}
void makeTame(WaypointAnimal& a) {
    if (auto* m = dynamic_cast<AnimalMovement*>(&a)) m->wild = false;
    if (auto* f = dynamic_cast<AnimalMovementFree*>(&a)) f->wild = false;
}
// The wolf is singled out because its first arrival lands one hit where the other classes land
// two, and because its repeat attacks may use clip 0.
bool isWolf(const std::string& cls) { return cls == "WolfMovement"; }

struct AnimalRoute : AnimalField {};

TEST_F(AnimalRoute, AnAnimalPlacedAtAWaypointHeadsForTheNextOne) {
    struct Case {
        int placedAt;
        int headsFor;
    };
    // 4 is the last waypoint: the spawner never uses it, but an animal told so goes round to 0.
    const Case cases[] = {{0, 1}, {2, 3}, {3, 4}, {4, 0}};
    std::vector<std::pair<WaypointAnimal*, int>> animals;
    for (const std::string& cls : kFamily)
        for (const Case& c : cases) {
            WaypointAnimal* a = beast(cls, waypoint(c.placedAt)->position());
            // The message goes out before the first frame, so the frame run further down already
            // works with the given index. A result of 1 confirms that it was received.
            ASSERT_EQ(a->object().sendMessage("SetCurrWayPointIndex", c.placedAt, true), 1);
            animals.emplace_back(a, c.headsFor);
        }
    // This one is never told a waypoint, and it must fall back to heading for waypoint 0.
    WaypointAnimal* unplaced = beast("AnimalMovement", Vec3(0, 0, 0));
    frames(1);
    for (auto [a, next] : animals)
        EXPECT_EQ(a->currWayPoint.get(), waypoint(next)) << a->className() << " heading for WP" << next;
    EXPECT_EQ(unplaced->currWayPoint.get(), waypoint(0));
}

TEST_F(AnimalRoute, WalkingOnFromTheLastWaypointLeadsBackToTheFirst) {
    for (const char* cls : {"AnimalMovementFree", "AnimalMovement"}) {
        SCOPED_TRACE(cls);
        WaypointAnimal* a = beast(cls, waypoint(3)->position());
        a->object().sendMessage("SetCurrWayPointIndex", 3, true);
        std::vector<SceneObject*> visited;
        // The limit of 12000 frames, 200 seconds, only stops a stuck animal from hanging the test.
        // The loop normally ends at the fourth target.
        for (int f = 0; f < 12000 && visited.size() < 4; ++f) {
            frames(1);
            // A target is recorded only when it changes. Placed at 3, the animal first heads for
            // 4, so the list grows as 4, 0, 1, 2 and covers the wrap.
            if (visited.empty() || visited.back() != a->currWayPoint.get()) visited.push_back(a->currWayPoint.get());
        }
        EXPECT_EQ(visited, (std::vector<SceneObject*>{waypoint(4), waypoint(0), waypoint(1), waypoint(2)}));
        // Switched off so that it does not stand in the way of the next class, which walks the
        // same route.
        a->object().setActive(false);
    }
}

// ---- alarm, roar and charge -----------------------------------------------------------------

struct AnimalAlarm : AnimalField, ::testing::WithParamInterface<std::string> {};

TEST_P(AnimalAlarm, AlarmedOutOfReachItRoarsFirstAndChargesWhenTheRoarHasEnded) {
    WaypointAnimal* a = beast(GetParam(), Vec3(0, 0, 0));
    makeWild(*a);
    // Ten units away is inside the alarm radius but out of attack reach, the combination that
    // calls for a roar first.
    putPlayer(Vec3(0, 0, 10));
    ClipAnimation* clips = clipsOf(*a);
    frames(1);
    ASSERT_TRUE(a->Attack);
    EXPECT_EQ(a->state, 3);
    EXPECT_EQ(sounds("roarSound"), 1);
    EXPECT_TRUE(clips->isPlaying("roar"));

    const Vec3 start = flat(a->object().position());
    // Starts at 1 because the frame run above was already a roaring one.
    int roarFrames = 1;
    while (a->state == 3 && roarFrames < 300) {
        EXPECT_LT(glm::distance(flat(a->object().position()), start), 1e-3f) << "moved while roaring";
        frames(1);
        ++roarFrames;
    }
    EXPECT_EQ(a->state, 0);
    EXPECT_FALSE(clips->isPlaying("roar"));
    EXPECT_GE(roarFrames, 60);  // the roar clip is one second long
    EXPECT_EQ(sounds("roarSound"), 1);
    // Half a second of charging must bring the animal more than one unit closer than the 10 it
    // started from.
    frames(30);
    EXPECT_LT(flatDistance(a->object(), *player()), 9.f) << "charging";
    EXPECT_TRUE(clips->isPlaying("Run"));
}

TEST_P(AnimalAlarm, AlarmedInsideReachItAttacksAtOnceWithoutRoaring) {
    WaypointAnimal* a = beast(GetParam(), Vec3(0, 0, 0));
    makeWild(*a);
    putPlayer(Vec3(0, 0, 1.5f));
    frames(1);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(sounds("roarSound"), 0);
    // Arriving in reach lands the opening hits in that same frame: two, or one for the wolf.
    EXPECT_EQ(hits(), isWolf(GetParam()) ? 1 : 2);
}

TEST_P(AnimalAlarm, LeavingReachRoarsAgainAndGoingFarDoesNotCalmIt) {
    WaypointAnimal* a = beast(GetParam(), Vec3(0, 0, 0));
    makeWild(*a);
    putPlayer(Vec3(0, 0, 8));
    // The animal has to hit once first, so that moving the player afterwards counts as leaving
    // reach and not as a first alarm.
    for (int f = 0; f < 900 && hits() == 0; ++f) frames(1);
    ASSERT_GT(hits(), 0) << "never reached the player";
    putPlayer(Vec3(30, 0, 30));  // beyond the alarm radius
    frames(1);
    EXPECT_TRUE(a->Attack);
    EXPECT_EQ(a->state, 3);
    // The first roar came with the alarm at 8 units, the second comes from the player leaving
    // reach.
    EXPECT_EQ(sounds("roarSound"), 2);
    const float far = flatDistance(a->object(), *player());
    // 150 frames are 2.5 seconds: about one second of roaring, and the rest is charge, which must
    // close more than 2 units.
    frames(150);
    EXPECT_EQ(a->state, 0);
    EXPECT_LT(flatDistance(a->object(), *player()), far - 2.f) << "charges the far player";
}

TEST_P(AnimalAlarm, AnAttackerHeadsForThePlayersEyesWithItsBodyLevel) {
    WaypointAnimal* a = beast(GetParam(), Vec3(0, 0, 0));
    makeWild(*a);
    putPlayer(Vec3(1.f, 0, 1.2f));  // in reach: the eyes 1.6 up, at a steep angle from the body
    for (int f = 0; f < 30; ++f) {
        frames(1);
        ASSERT_EQ(a->state, 1);
        // Height is dropped so that only the bearing is compared. Tilting up towards the eyes
        // would be caught by the separate check on the up vector.
        const Vec3 toEyes = flat(obj("/Player/Head")->position() - a->object().position());
        EXPECT_GT(glm::dot(a->object().forward(), glm::normalize(toEyes)), 0.9999f) << "frame " << f;
        EXPECT_GT(a->object().up().y, 0.9999f) << "frame " << f << ": its body stays level";
    }
    EXPECT_GT(hits(), 0);
}

INSTANTIATE_TEST_SUITE_P(AnimalFamily, AnimalAlarm, ::testing::ValuesIn(kFamily),
                         [](const auto& info) { return info.param; });

// ---- attacks on the player --------------------------------------------------------------------

struct AnimalAttack : AnimalField, ::testing::WithParamInterface<std::string> {
    /// Lets the animal charge from 8 units away until its first hit; the frame count it took.
    WaypointAnimal* chargeToFirstHit(const std::vector<std::string>& attackClips) {
        WaypointAnimal* a = beast(GetParam(), Vec3(0, 0, 0));
        makeWild(*a);
        a->attackAnimations = attackClips;
        putPlayer(Vec3(0, 0, 8));
        // Stops in the very frame of the first hit, so on return hits() holds the opening hits and
        // no repeat yet.
        for (int f = 0; f < 900 && hits() == 0; ++f) frames(1);
        EXPECT_GT(hits(), 0) << "never reached the player";
        return a;
    }
};

TEST_P(AnimalAttack, FirstArrivalHitsTwiceExceptTheWolfThenOnceEveryAttackTime) {
    chargeToFirstHit({"attack0", "attack1", "attack2"});
    EXPECT_EQ(hits(), isWolf(GetParam()) ? 1 : 2);
    std::vector<int> gaps;
    int last = hits(), since = 0;
    // Six intervals of 30 frames take 180, and the five extra frames leave room for an interval
    // that runs one frame over. A seventh hit cannot fit.
    for (int f = 0; f < 185; ++f) {
        frames(1);
        ++since;
        if (hits() != last) {
            EXPECT_EQ(hits(), last + 1) << "one hit per repeat attack";
            gaps.push_back(since);
            last = hits();
            since = 0;
        }
    }
    ASSERT_EQ(gaps.size(), 6u);  // 3 seconds at an attackTime of 0.5
    for (int g : gaps) {
        EXPECT_GE(g, 30);
        EXPECT_LE(g, 31);
    }
}

TEST_P(AnimalAttack, ClipSpeedsAndDrawsFollowTheClass) {
    struct Expect {
        float run, opening, repeat;
        bool drawsClip0;
    };
    const std::string cls = GetParam();
    // The fields are the run speed, the speed of the opening attack, that of the repeats, and
    // whether a repeat may pick clip 0. The wolf's opening value of 0 is never compared, because
    // clip 0 is checked against the repeat speed when drawsClip0 is set.
    const Expect e = cls == "BearMovement"   ? Expect{0.95f, 0.95f, 0.95f, false}
                     : cls == "WolfMovement" ? Expect{1.f, 0.f, 0.75f, true}
                                             : Expect{0.9f, 0.95f, 0.75f, false};
    WaypointAnimal* a = chargeToFirstHit({"attack0", "attack1", "attack2"});
    // Speeds are read once at the end, so the run must be long enough for each repeat clip to have
    // been drawn at least once.
    frames(600);  // twenty repeat attacks
    ClipAnimation* clips = clipsOf(*a);
    EXPECT_FLOAT_EQ(clips->speed("Run"), e.run);
    EXPECT_FLOAT_EQ(clips->speed("attack0"), e.drawsClip0 ? e.repeat : e.opening);
    EXPECT_FLOAT_EQ(clips->speed("attack1"), e.repeat);
    EXPECT_FLOAT_EQ(clips->speed("attack2"), e.repeat);
}

TEST_P(AnimalAttack, WithTwoClipsEveryRepeatUsesTheSecondAndTheWolfWithOneUsesIt) {
    const bool wolf = isWolf(GetParam());
    // The wolf gets a single clip and the others two. In both cases the last clip is the one that
    // repeats must use: attack0 for the wolf, attack1 for the rest.
    const std::vector<std::string> clipsGiven = wolf ? std::vector<std::string>{"attack0"}
                                                     : std::vector<std::string>{"attack0", "attack1"};
    WaypointAnimal* a = chargeToFirstHit(clipsGiven);
    ClipAnimation* clips = clipsOf(*a);
    const std::string repeatClip = clipsGiven.back();
    int last = hits();
    for (int f = 0; f < 200; ++f) {
        frames(1);
        // The clip is checked only on frames where a hit lands, as that is when a repeat attack
        // starts.
        if (hits() == last) continue;
        last = hits();
        EXPECT_TRUE(clips->isPlaying(repeatClip));
        // A repeat on clip 0 would change its speed to 0.75 in most classes. For the bear both
        // speeds are 0.95, so there the isPlaying check above is what tells them apart.
        if (!wolf) {
            EXPECT_FLOAT_EQ(clips->speed("attack0"), 0.95f) << "clip 0 only opens";
        }
    }
    // Makes sure that repeats did happen, since the checks in the loop are skipped when no hit
    // lands. 200 frames hold about six.
    EXPECT_GT(last, 3);
}

INSTANTIATE_TEST_SUITE_P(AnimalFamily, AnimalAttack, ::testing::ValuesIn(kFamily),
                         [](const auto& info) { return info.param; });

// ---- tame animals flee -------------------------------------------------------------------------

struct AnimalFlee : AnimalField, ::testing::WithParamInterface<std::string> {};

TEST_P(AnimalFlee, ATameAnimalRunsTheRouteAtRunSpeedOverObstaclesAndNeverAttacks) {
    obj("/Rocks")->setActive(true);  // lies across the way from WP0 to WP1
    WaypointAnimal* a = beast(GetParam(), waypoint(0)->position());
    makeTame(*a);
    // State, timer and target are set by hand so that the animal starts walking towards WP1 across
    // the rocks instead of drawing a decision of its own.
    a->state = 0;
    a->timethink = 400;
    a->currWayPoint = Ref<SceneObject>(waypoint(1));
    auto* bumps = a->object().add<BumpLog>();
    putPlayer(Vec3(0, 0, 0));  // inside the alarm radius, off the route
    frames(20);
    ASSERT_TRUE(a->Attack);

    std::vector<SceneObject*> visited{a->currWayPoint.get()};
    Vec3 prev = flat(a->object().position());
    float travelled = 0.f;
    const int kFrames = 480;
    for (int f = 0; f < kFrames; ++f) {
        frames(1);
        const Vec3 now = flat(a->object().position());
        // 0.02 units a frame is 1.2 units a second, so even a single frame of standing still fails
        // here.
        EXPECT_GT(glm::distance(now, prev), 0.02f) << "paused at frame " << f;
        travelled += glm::distance(now, prev);
        prev = now;
        if (visited.back() != a->currWayPoint.get()) visited.push_back(a->currWayPoint.get());
        EXPECT_EQ(a->state, 0) << "a bump made it pause";
    }
    EXPECT_GT(bumps->rocks, 0) << "ran over the rocks";
    // 480 frames cover 8 seconds. The lower bound allows for time lost in turns and on the rocks,
    // the upper one only for rounding.
    const float speed = travelled / (kFrames * kFieldFrame);
    EXPECT_GT(speed, 0.85f * a->runSpeed);
    EXPECT_LT(speed, 1.01f * a->runSpeed);
    ASSERT_GE(visited.size(), 4u);
    // The list begins with WP1 and follows the route with wrap: entry 3 is WP4 and entry 4 would
    // be (1 + 4) % 5 = 0.
    for (std::size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], waypoint(static_cast<int>(1 + i) % 5));
    EXPECT_EQ(hits(), 0);
    EXPECT_EQ(sounds("roarSound"), 0);
}

// Limited to the two classes whose wild flag makeTame can clear.
INSTANTIATE_TEST_SUITE_P(AnimalFamily, AnimalFlee, ::testing::Values("AnimalMovement", "AnimalMovementFree"),
                         [](const auto& info) { return info.param; });

// ---- obstacles ---------------------------------------------------------------------------------

struct AnimalBump : AnimalField {
    WaypointAnimal* walkerTowardTheRocks(const std::string& cls) {
        obj("/Rocks")->setActive(true);
        WaypointAnimal* a = beast(cls, waypoint(0)->position());
        a->state = 0;
        // The timer loses one per frame, so 400 cannot run out within the 400 frames below. A
        // change to state 1 therefore comes from the bump and not from a new decision.
        a->timethink = 400;
        a->currWayPoint = Ref<SceneObject>(waypoint(1));
        for (int f = 0; f < 400 && a->state == 0; ++f) frames(1);
        EXPECT_EQ(a->state, 1) << "never bumped into the rocks";
        obj("/Rocks")->setActive(false);  // nothing to bump into from now on
        return a;
    }
};

TEST_F(AnimalBump, AWandererPausesInIdleClipsUntilItsDecisionRunsOut) {
    WaypointAnimal* a = walkerTowardTheRocks("AnimalMovement");
    ClipAnimation* clips = clipsOf(*a);
    const Vec3 stop = flat(a->object().position());
    ASSERT_GT(a->timethink, 0);
    for (int f = 0; f < 500; ++f) {
        // The value before the frame decides what to expect. Above 0 the frame takes one off and
        // the pause goes on; at 0 or below it draws a new value from 100 to 499, which ends the
        // test successfully. With 1 left, the next frame gives 0 and the one after draws.
        const int before = a->timethink;
        frames(1);
        if (before <= 0) {
            EXPECT_GE(a->timethink, 100) << "a new decision is drawn";
            EXPECT_LE(a->timethink, 499);
            return;
        }
        EXPECT_EQ(a->timethink, before - 1);
        EXPECT_EQ(a->state, 1);
        EXPECT_LT(glm::distance(flat(a->object().position()), stop), 0.05f);
        EXPECT_TRUE(clips->isPlaying("Idle") || clips->isPlaying("Idle2"));
    }
    ADD_FAILURE() << "the pause never ended";
}

TEST_F(AnimalBump, AFreeWalkerPausesForGood) {
    WaypointAnimal* a = walkerTowardTheRocks("AnimalMovementFree");
    const Vec3 stop = flat(a->object().position());
    // 1500 frames are more than three times the longest decision a wanderer can draw, so a pause
    // that was merely long would have ended by now.
    frames(1500);
    EXPECT_EQ(a->state, 1);
    EXPECT_LT(glm::distance(flat(a->object().position()), stop), 0.05f);
}

TEST_F(AnimalBump, AnAlarmedWildAnimalIgnoresObstacles) {
    obj("/Rocks")->setActive(true);
    WaypointAnimal* a = beast("LoinMovement", Vec3(4, 0, -7.5f));
    auto* bumps = a->object().add<BumpLog>();
    putPlayer(Vec3(4, 0, -1));  // across the rocks, inside the alarm radius
    for (int f = 0; f < 600 && hits() == 0; ++f) {
        frames(1);
        // State 1 is right once the animal attacks, so it counts as a wrong pause only while no
        // hit has landed.
        if (hits() == 0) {
            EXPECT_NE(a->state, 1) << "stood still out of reach after a bump";
        }
    }
    EXPECT_GT(bumps->rocks, 0);
    EXPECT_GT(hits(), 0);
}

struct BlockedCase {
    const char* name;
    const char* charger;
    bool byAnimal;  // an animal standing in the way, else a rock
    float aside;    // how far the blocker stands off the straight line to the player
    // Lets the test framework print the case by name instead of dumping its bytes.
    friend void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }
};

struct AnimalBlocked : AnimalField, ::testing::WithParamInterface<BlockedCase> {};

TEST_P(AnimalBlocked, AChargerBlockedOnItsWayGoesRoundAndReachesThePlayer) {
    const BlockedCase c = GetParam();
    WaypointAnimal* a = beast(c.charger, Vec3(0, 0, -12));
    makeWild(*a);
    // The player is 22 units away, so the alarm distance is raised to 40 for the charge to begin
    // at once.
    a->chaseDistance = 40.f;
    putPlayer(Vec3(0, 0, 10));
    if (c.byAnimal) {
        WaypointAnimal* b = beast("AnimalMovement", Vec3(c.aside, 0, -6));
        b->idle = true;
        b->chaseDistance = 0.f;  // never alarmed: it just stands there
    } else {
        SceneObject* rock = engine.createObject("Boulder");
        rock->setTag("Enivorment");
        // A height of 0.75 is half the rock's 1.5, so it rests on the ground. Shifted by -0.5 it
        // spans x from -1.7 to 0.7 and still covers the straight line at x = 0.
        rock->setPosition(Vec3(c.aside, 0.75f, -6));
        rock->add<BoxCollider>()->size = Vec3(2.4f, 1.5f, 1.f);
    }
    int f = 0;
    // The loop runs on to 20 seconds although 10 is the limit checked below, so a slow run reports
    // its time and not just a miss.
    for (; f < 1200 && hits() == 0; ++f) frames(1);  // 20 s
    EXPECT_GT(hits(), 0) << "still " << flatDistance(a->object(), *player()) << " from the player";
    EXPECT_LT(f, 600) << "took " << f / 60 << " s";
}

TEST_F(AnimalField, AnimalTheSecondOfTwoChargersInARowGetsToThePlayerToo) {
    putPlayer(Vec3(0, 0, 10));
    std::vector<WaypointAnimal*> lions;
    // Both lions stand on one line to the player, at 12 and 16 units, so the rear one finds the
    // front one in its path once that stops to attack.
    for (float z : {-2.f, -6.f}) {
        lions.push_back(beast("LoinMovement", Vec3(0, 0, z)));
        lions.back()->chaseDistance = 40.f;
    }
    bool bothInReach = false;
    for (int f = 0; f < 900 && !bothInReach; ++f) {  // 15 s
        frames(1);
        // Both must be in state 1 in the same frame. A rear lion that only pushed the front one
        // out of reach would not pass.
        bothInReach = lions[0]->state == 1 && lions[1]->state == 1;
    }
    EXPECT_TRUE(bothInReach) << "the one behind is still " << flatDistance(lions[1]->object(), *player()) << " away";
}

INSTANTIATE_TEST_SUITE_P(Blockers, AnimalBlocked,
                         ::testing::Values(BlockedCase{"LionBehindAnAnimalHeadOn", "LoinMovement", true, 0.f},
                                           BlockedCase{"WolfBehindAnAnimalOffCentre", "WolfMovement", true, 0.3f},
                                           BlockedCase{"BearBehindARock", "BearMovement", false, 0.f},
                                           BlockedCase{"WildAnimalBehindARockOffCentre", "AnimalMovement", false, -0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- standing ----------------------------------------------------------------------------------

TEST_F(AnimalField, AnimalStandingAtSpeedZeroNeverFallsWhileAStandingAnimalWithSpeedDoes) {
    struct Case {
        const char* cls;
        float speed;
        bool falls;
    };
    const Case cases[] = {{"AnimalMovement", 0.f, false}, {"LoinMovement", 0.f, false},
                          {"AnimalMovement", 2.f, true}, {"WolfMovement", 2.f, true}};
    std::vector<WaypointAnimal*> animals;
    float x = -10.f;
    for (const Case& c : cases) {
        // x grows by 4 with each animal, giving -6, -2, 2 and 6, so they do not touch. All start
        // one unit above the ground, where a fall can be seen.
        WaypointAnimal* a = beast(c.cls, Vec3(x += 4.f, 1.f, -20.f));
        a->idle = true;
        a->moveSpeed = c.speed;
        animals.push_back(a);
    }
    frames(120);
    for (std::size_t i = 0; i < animals.size(); ++i) {
        const float y = animals[i]->object().position().y;
        if (cases[i].falls) {
            EXPECT_NEAR(y, 0.f, 0.05f) << cases[i].cls;
        } else {
            // The height is compared as an unchanged float and not within a margin, since at speed
            // 0 the animal must not be moved at all.
            EXPECT_FLOAT_EQ(y, 1.f) << cases[i].cls;
        }
    }
}

// ---- the protected deer ------------------------------------------------------------------------

struct AnimalPrey : AnimalField, ::testing::WithParamInterface<std::string> {};

TEST_F(AnimalField, AnimalPreyLookupOnlyInThePreyMissionsForAnimalMovementAndAlwaysForTheVariants) {
    SceneObject* deer = obj("/Prey");
    SceneObject* decoy = obj("/Decoy");
    for (int mission = 1; mission <= 20; ++mission) {
        engine.settings().setInt("StartDeerlevel", mission);
        std::vector<WaypointAnimal*> animals;
        for (const std::string& cls : kFamily) {
            WaypointAnimal* a = beast(cls, Vec3(-20, 0, -20));
            a->idle = true;
            // Both targets start on the decoy. A lookup shows as a change to the deer, and a
            // skipped lookup leaves the decoy in place. In mission 7, for example, AnimalMovement
            // keeps the decoy while the other four hold the deer.
            a->preyTarget = Ref<SceneObject>(decoy);
            a->lookobjPrey = Ref<SceneObject>(decoy->child(0));
            animals.push_back(a);
        }
        frames(1);
        const bool preyMission = mission == 4 || mission == 5 || mission == 6 || mission == 12 || mission == 13;
        for (WaypointAnimal* a : animals) {
            const bool found = preyMission || a->className() != "AnimalMovement";
            EXPECT_EQ(a->preyTarget.get(), found ? deer : decoy) << a->className() << " in mission " << mission;
            EXPECT_EQ(a->lookobjPrey.get(), (found ? deer : decoy)->child(0));
            // Every round places five more animals on the same spot, so the old ones are switched
            // off first.
            a->object().setActive(false);
        }
    }
}

TEST_P(AnimalPrey, AttacksOnThePreyAreReportedEveryAttackTimeByTheVariantsOnly) {
    const bool reports = GetParam() != "AnimalMovement";
    WaypointAnimal* a = beast(GetParam(), Vec3(0, 0, 14));  // 6 units short of the deer
    a->prey = true;
    // Mission 12 is one in which AnimalMovement looks up the deer too; without it that class would
    // have no deer to find. It is set before the first frame, when the lookup runs.
    engine.settings().setInt("StartDeerlevel", 12);
    ClipAnimation* clips = clipsOf(*a);
    for (int f = 0; f < 300 && a->preyState == 0; ++f) {
        frames(1);
        if (a->preyState == 0) {
            EXPECT_TRUE(clips->isPlaying("aimPose")) << "walks up to the deer";
        }
    }
    ASSERT_EQ(a->preyState, 1);
    // AnimalMovement bites like the others, with clip and sound, but sends no report, so its count
    // stays at 0 throughout.
    EXPECT_EQ(PreyDeathCounter::count, reports ? 1 : 0) << "on the first frame in reach";
    EXPECT_TRUE(clips->isPlaying("preyBite"));
    EXPECT_FLOAT_EQ(clips->speed("preyBite"), 0.7f);
    EXPECT_EQ(sounds("biteSound"), 1);
    const Vec3 lookAt = flat(obj("/Prey/Head")->position() - a->object().position());
    EXPECT_GT(glm::dot(a->object().forward(), glm::normalize(lookAt)), 0.999f) << "heads for the deer's head";
    EXPECT_GT(a->object().up().y, 0.9999f) << "its body level";

    frames(180);  // 3 s: six more attacks
    // One bite on arrival plus 180 / 30 = 6 repeats makes 7.
    EXPECT_EQ(sounds("biteSound"), 7);
    EXPECT_EQ(PreyDeathCounter::count, reports ? 7 : 0);
    EXPECT_EQ(hits(), 0);
}

INSTANTIATE_TEST_SUITE_P(AnimalFamily, AnimalPrey, ::testing::ValuesIn(kFamily),
                         [](const auto& info) { return info.param; });

// ---- the bear's attack object ------------------------------------------------------------------

TEST_F(AnimalField, AnimalBearSwitchesItsAttackObjectOnTwoSecondsAfterSetUpWhateverItDoes) {
    WaypointAnimal* bear = beast("BearMovement", Vec3(-10, 0, -20));
    // Kept idle and away from any attack, which shows that the switch depends on time since set-up
    // and not on what the bear does.
    bear->idle = true;
    SceneObject* claws = bear->object().child(0);
    set(*bear, "attackCollider", claws->path());
    frames(1);  // set-up
    // 112 frames after set-up are just under 2 seconds, and the 10 that follow take it just past,
    // so the two checks enclose the moment of switching.
    frames(112);
    EXPECT_FALSE(claws->activeSelf()) << "at 1.9 s";
    frames(10);
    EXPECT_TRUE(claws->activeSelf()) << "at 2.05 s";
    frames(300);
    EXPECT_TRUE(claws->activeSelf());
}

TEST_F(AnimalField, AnimalBearAttackObjectWaitsWhileGameTimeStands) {
    WaypointAnimal* bear = beast("BearMovement", Vec3(-10, 0, -20));
    SceneObject* claws = bear->object().child(0);
    set(*bear, "attackCollider", claws->path());
    frames(1);
    engine.time().timeScale = 0.f;
    // Five seconds of frames pass with no game time, more than twice the delay. Once time runs
    // again, 125 frames give the full 2 seconds and a little over.
    frames(300);
    EXPECT_FALSE(claws->activeSelf());
    engine.time().timeScale = 1.f;
    frames(125);
    EXPECT_TRUE(claws->activeSelf());
}

// ---- stopped game time -------------------------------------------------------------------------

TEST_F(AnimalField, AnimalTimeScaleZeroFreezesMovementWhileThinkingStillCountsFrames) {
    // Half way between WP0 and WP1, so that no decision ends early on arrival.
    WaypointAnimal* a = beast("AnimalMovement", Vec3(4, 0.5f, -5));
    a->state = 0;
    // 60 minus the 10 frames below leaves 50 when time stops, so the first new decision falls on
    // about the 51st frozen frame, well within the 600.
    a->timethink = 60;
    a->currWayPoint = Ref<SceneObject>(waypoint(1));
    frames(10);
    engine.time().timeScale = 0.f;
    const Vec3 pos = a->object().position();
    const Quat rot = a->object().rotation();
    int draws = 0;
    for (int f = 0; f < 600; ++f) {
        const int before = a->timethink;
        frames(1);
        if (before <= 0) {
            ++draws;
        } else {
            EXPECT_EQ(a->timethink, before - 1);
        }
        // Compared exactly, because a stopped clock must leave no drift at all, not even when a
        // new decision is drawn.
        EXPECT_EQ(a->object().position(), pos);
        EXPECT_EQ(a->object().rotation(), rot);
    }
    EXPECT_GE(draws, 1) << "decisions are drawn on frames";
}

TEST_F(AnimalField, AnimalTimeScaleZeroHoldsTheAttackCountdown) {
    WaypointAnimal* a = beast("LoinMovement", Vec3(0, 0, 0));
    putPlayer(Vec3(0, 0, 1.5f));
    frames(1);
    ASSERT_EQ(hits(), 2);
    // Uses up 10 of the 30 frames between attacks, leaving about 20. If the countdown went on
    // while time stood, the next hit would come at once or during the 200 frozen frames.
    frames(10);
    engine.time().timeScale = 0.f;
    frames(200);
    EXPECT_EQ(hits(), 2);
    engine.time().timeScale = 1.f;
    int waited = 0;
    while (hits() == 2 && waited < 100) {
        frames(1);
        ++waited;
    }
    // One frame either side of 20 allows for rounding in the countdown.
    EXPECT_GE(waited, 19) << "the rest of the interval";
    EXPECT_LE(waited, 21);
    EXPECT_EQ(a->state, 1);
}

TEST_F(AnimalField, AnimalTimeScaleZeroStopsAttacksEvenWithoutAnInterval) {
    // An interval of 0 attacks every frame; a paused game must still not be bitten or lost.
    WaypointAnimal* biter = beast("LoinMovement", Vec3(0, 0, 0));
    biter->attackTime = 0.f;
    // The deer is about 1.5 units away from here, so the wolf is in reach from the start. It needs
    // no mission setting, as this class looks up the deer in any mission.
    WaypointAnimal* stalker = beast("WolfMovement", Vec3(0, 0, 18.5f));
    stalker->prey = true;
    stalker->attackTime = 0.f;
    putPlayer(Vec3(0, 0, 1.5f));
    frames(10);
    // The lion's opening counts twice and the other nine frames once each, 11 in all. The wolf
    // reports once a frame, hence at least 10.
    ASSERT_GT(hits(), 10);
    ASSERT_GE(PreyDeathCounter::count, 10);
    // Both totals are taken just before time stops. With an interval of 0 no countdown holds the
    // attacks back, so only the stopped clock can keep these numbers still.
    const int bitten = hits(), reported = PreyDeathCounter::count;
    engine.time().timeScale = 0.f;
    frames(100);
    EXPECT_EQ(hits(), bitten);
    EXPECT_EQ(PreyDeathCounter::count, reported);
    engine.time().timeScale = 1.f;
    frames(10);
    EXPECT_GT(hits(), bitten);
    EXPECT_GT(PreyDeathCounter::count, reported);
}

} // namespace
} // namespace tg::test
