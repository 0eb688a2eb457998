// The bullet's flight and hits: the first ray, the order of hits along one ray, the target
// filter (player, protected deer, alarm colliders), the cone, the hit limit, wind and homing.

#include "ShootRange.h"

#include "animals/AnimalMovement.h"
#include "platform/Terrain.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/kit/LineRenderer.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tg::test {
namespace {

// One unit up and firing along z by default, so a collider centred on x = 0, y = 1 lies on the
// line of fire.
const Vec3 kMuzzle(0, 1, 0);

// ---- the first ray ----------------------------------------------------------------------------

struct FirstRayCase {
    const char* name;
    float distance;
    bool gravity;
    bool hitBeforeMoving;
    // Notices of a first detection the follow preset should have received: none when the first ray
    // already hit.
    int firstDetections;
};

class ShootFirstRay : public ShootRange, public ::testing::WithParamInterface<FirstRayCase> {};

// The first ray is 20 long, so a zone at 10 is hit before the bullet moves and one at 30 is left
// to the flight. Both distances run with and without gravity, because the two kinds of shot look
// ahead in different ways.
TEST_P(ShootFirstRay, HitsWithinItsLengthBeforeTheBulletMovesAndOnlyThenSkipsTheLookAhead) {
    const FirstRayCase c = GetParam();
    DamageManager* deer = animal("Deer", Vec3(0, 0, c.distance));
    zone(deer, "Body", Vec3(0, 1, c.distance));
    Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), c.gravity);
    startFrame();

    EXPECT_EQ(b->object().position(), kMuzzle) << "no physics step has run";
    EXPECT_EQ(b->hitByFirstRay(), c.hitBeforeMoving);
    // A plain zone takes the bullet's 15 damage once: 100 - 15 = 85.
    EXPECT_EQ(deer->hp, c.hitBeforeMoving ? 85 : 100);
    EXPECT_EQ(b->flightEnded(), c.hitBeforeMoving);
    // Neither the trajectory prediction nor the detection ray ran when the first ray hit.
    EXPECT_EQ(follow()->notices().firstDetections, c.firstDetections);
    // Only a falling shot that the first ray did not end locks a target. The straight shot at 30
    // reports its detection too, but locks nothing.
    EXPECT_EQ(b->lockedTarget() != nullptr, c.gravity && !c.hitBeforeMoving);
    EXPECT_EQ(follow()->notices().targetHits, 0) << "a first-ray hit is never reported as a target hit";
    EXPECT_EQ(follow()->notices().bulletEnds, c.hitBeforeMoving ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShootFirstRay,
                         ::testing::Values(FirstRayCase{"TenAheadFalling", 10.f, true, true, 0},
                                           FirstRayCase{"TenAheadStraight", 10.f, false, true, 0},
                                           FirstRayCase{"ThirtyAheadFalling", 30.f, true, false, 1},
                                           FirstRayCase{"ThirtyAheadStraight", 30.f, false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one ray, several colliders --------------------------------------------------------------

class ShootHits : public ShootRange, public ::testing::WithParamInterface<float> {};

// At 8 both zones lie on the 20 unit first ray. At 55 one flight ray must find both: 790 units a
// second in steps of 0.02 s is 15.8 a step, and 55 and 56 fall between 47.4 and 63.2, the fourth
// stretch.
TEST_P(ShootHits, TwoZonesOfOneAnimalOnOneRayAreBothHitNearerFirstAndTheKillCountsOnce) {
    const float near = GetParam();
    DamageManager* deer = animal("Deer", Vec3(0, 0, near));
    // The far zone first, so the cast's own order is not already the right one.
    zone(deer, "Rump", Vec3(0, 1, near + 1.f), 10.f, 0, "far_hit");
    zone(deer, "Chest", Vec3(0, 1, near), 10.f, 0, "near_hit");
    Brenn_Bullet* b = shoot(kMuzzle);
    steps(8);
    // The zones' sounds start on a frame, not in a physics step, so one frame has to run before
    // they are read.
    frames(1);

    EXPECT_EQ(b->hitCount(), 2) << "the ray goes on through what it found after the flight ended";
    // The factor of 10 makes a hit 15 * 10 = 150, leaving -50. Had the second zone's damage landed
    // as well, it would be -200.
    EXPECT_EQ(deer->hp, 100 - 150) << "only the first zone's damage landed";
    // The killed animal is switched off rather than destroyed, so its pointer can still be read
    // here.
    EXPECT_FALSE(deer->object().activeSelf());
    EXPECT_EQ(LevelManager::deers, kManyTargets - 1);
    EXPECT_EQ(countNamed("DeadDeer"), 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"near_hit", "far_hit"}));
}

INSTANTIATE_TEST_SUITE_P(Distances, ShootHits, ::testing::Values(8.f, 55.f),
                         [](const auto& info) { return info.param < 20.f ? "OnTheFirstRay" : "InFlight"; });

TEST_F(ShootRange, ShootHitsACollidersOnlyOnceHoweverManyRaysCrossIt) {
    // The first ray reaches 20 ahead and the second flight ray covers 0 to 15.8 again.
    DamageManager* deer = animal("Deer", Vec3(0, 0, 10), 1000);
    // Both zones, at 6 and 12, lie within both rays. Counting each crossing would give four hits
    // and 940 hp; one hit for each collider gives 1000 - 30 = 970.
    zone(deer, "Chest", Vec3(0, 1, 6));
    zone(deer, "Rump", Vec3(0, 1, 12));
    Brenn_Bullet* b = shoot(kMuzzle);
    // Settings may still be changed after shoot(), because the bullet casts its first ray only
    // when a frame or step runs. Without this one, the first hit would end the flight and no
    // second ray would follow.
    b->DestroyWhenHit = false;
    steps(6);
    EXPECT_EQ(b->hitCount(), 2);
    EXPECT_EQ(deer->hp, 1000 - 2 * 15);
}

TEST_F(ShootRange, ShootPushesARigidBodyItHitsAlongTheRay) {
    SceneObject* crate = box("Crate", Vec3(0, 1, 8));
    auto* rb = crate->add<RigidBody>();
    // With gravity off, the hit is what gives the crate its speed, so the checks see the push
    // alone.
    rb->useGravity = false;
    shoot(kMuzzle);
    steps(1);
    EXPECT_GT(rb->velocity().z, 0.f);
    EXPECT_NEAR(rb->velocity().x, 0.f, 1e-4f);
}

// ---- what the bullet may hit -----------------------------------------------------------------

class ShootFilter : public ShootRange, public ::testing::WithParamInterface<bool> {};

// One player stands within the first ray, at 5, and one out in flight, at 45. Both carry
// receivers, so a bullet that filtered on the receiver instead of the tag would count them.
TEST_P(ShootFilter, ThePlayerIsNeverHitAndNeverReportedEvenWithReceiversOnTheLine) {
    const bool gravity = GetParam();
    CountingReceiver* close = target("PlayerNear", Vec3(0, 1, 5), "Player");
    CountingReceiver* far = target("PlayerFar", Vec3(0, 1, 45), "Player");
    CountingReceiver* deer = target("Deer", Vec3(0, 1, 90));
    Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), gravity);
    // Twelve steps of 15.8 make about 190 units, well past the deer at 90.
    steps(12);

    EXPECT_EQ(close->hits + far->hits, 0);
    EXPECT_EQ(deer->hits, 1) << "the ray went on past the player";
    EXPECT_EQ(b->hitCount(), 1);
    const ActionPreset::Notices& n = follow()->notices();
    EXPECT_EQ(n.firstDetections, 1);
    EXPECT_EQ(n.targetDetections, 1);
    EXPECT_EQ(follow()->lastReceiver(), deer) << "every notice named the deer";
}

INSTANTIATE_TEST_SUITE_P(Flights, ShootFilter, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Falling" : "Straight"; });

// The collider is 1 unit behind the muzzle, inside the 2 units the first flight ray reaches back,
// so distance alone would not spare it.
TEST_F(ShootRange, ShootNeverHitsAColliderBehindTheFiringPointThoughTheFirstFlightRayCrossesIt) {
    // Before it has moved the bullet's flight ray reaches 2 units back from the muzzle.
    CountingReceiver* behind = target("Behind", kMuzzle - Vec3(0, 0, 1));
    CountingReceiver* ahead = target("Ahead", Vec3(0, 1, 60));
    withoutActionCamera();
    Brenn_Bullet* b = shoot(kMuzzle);
    // Five steps cover 79 units, enough to pass the target at 60.
    steps(5);
    EXPECT_EQ(behind->hits, 0);
    EXPECT_EQ(ahead->hits, 1);
    EXPECT_EQ(b->hitCount(), 1);
}

TEST_F(ShootRange, ShootNeverHitsAColliderFarOffTheLineOfFireThoughAHomingBulletFliesThroughIt) {
    withoutActionCamera();  // so the lock holds until a hit
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 60), "Untagged", Vec3(2, 2, 2));
    Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), true);
    startFrame();
    ASSERT_EQ(b->lockedTarget(), &stag->object());
    // The stag leaps to 72 degrees off the line of fire; the bullet turns after it.
    stag->object().setPosition(kMuzzle + Vec3(30, 0, 10));
    float closest = 1e9f;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        // Positions are sampled once a step and the bullet covers 15.8 units between samples. A
        // closest sample under 16 is therefore taken as a sign that a stretch passed the stag, not
        // that the bullet stopped near it.
        closest = std::min(closest, glm::distance(b->object().position(), stag->object().position()));
    }
    EXPECT_LT(closest, 16.f) << "the bullet's stretches crossed the stag";
    EXPECT_EQ(stag->hits, 0);
    EXPECT_EQ(b->lockedTarget(), &stag->object()) << "nothing was hit, so it still homes";
}

// The deer at 8 and the bush at 12 are both on the first ray, so one frame shows the death clip,
// the pass through and the hit behind.
TEST_F(ShootRange, ShootPlaysTheDeathOfTheProtectedDeerItMeetsPassesThroughAndEndsTheMission2sLater) {
    SceneObject* prey = box("Prey", Vec3(0, 1, 8), Vec3(1, 2, 1), "prey");
    auto* clips = prey->add<ClipAnimation>();
    clips->clips = {AnimClip{"idle", 1.f, true}, AnimClip{"death", 1.f, false}};
    // The receiver is there to show that the protected deer gets no hit of its own, only its death
    // clip.
    CountingReceiver* deer = prey->add<CountingReceiver>();
    CountingReceiver* behind = target("Bush", Vec3(0, 1, 12));
    Brenn_Bullet* b = shoot(kMuzzle);
    startFrame();

    EXPECT_TRUE(clips->isPlaying("death"));
    EXPECT_EQ(deer->hits, 0);
    EXPECT_EQ(behind->hits, 1) << "the ray passed through the deer";
    EXPECT_TRUE(b->isInvoking("InvokedGameOver"));
    // 1.9 s, then 0.2 s more, straddle the 2 s delay: the game still runs at the first check and
    // has stopped by the second.
    gameSeconds(1.9);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    gameSeconds(0.2);
    EXPECT_FLOAT_EQ(timeScale(), 0.f) << "game over";
    EXPECT_FALSE(obj("/Shooter")->get<Gun>()->enabled());
}

TEST_F(ShootRange, ShootEndsTheMissionAfterMeetingTheProtectedDeerEvenWhenTheBulletGoesFirst) {
    SceneObject* prey = box("Prey", Vec3(0, 1, 8), Vec3(1, 2, 1), "prey");
    prey->add<ClipAnimation>()->clips = {AnimClip{"death", 1.f, false}};
    // The bush takes the hit that ends the flight, which starts the bullet's 1 s to live. The
    // protected deer is passed through and would not start it.
    target("Bush", Vec3(0, 1, 12));
    Brenn_Bullet* b = shoot(kMuzzle);
    b->DestroyDuration = 1.f;  // gone a second before its game over is due
    // A Ref turns empty when its object is destroyed. The plain pointer b must not be used after
    // the bullet has gone.
    Ref<SceneObject> bullet(&b->object());
    startFrame();
    gameSeconds(1.1);
    ASSERT_FALSE(bullet);
    // 1.1 + 0.8 = 1.9 s, just short of the game over; the next 0.2 s carry the clock past 2 s,
    // though the bullet that met the deer no longer exists.
    gameSeconds(0.8);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    gameSeconds(0.2);
    EXPECT_FLOAT_EQ(timeScale(), 0.f) << "game over, 2 s after the deer was met";
}

TEST_F(ShootRange, ShootHitsASecondProtectedDeerColliderLikeAnyOther) {
    SceneObject* herd = engine.createObject("PreyDeer");
    // Both colliders are children of this one deer, which holds the clip, so either of them can
    // start its death.
    herd->setTag("prey");
    auto* clips = herd->add<ClipAnimation>();
    clips->clips = {AnimClip{"death", 1.f, false}};
    // Both on the first ray: whichever the cast meets first dies, the other is hit.
    CountingReceiver* a = box("Flank", Vec3(0, 1, 8), Vec3(1, 2, 0.5f), "prey", herd)->add<CountingReceiver>();
    CountingReceiver* c = box("Neck", Vec3(0, 1, 11), Vec3(1, 2, 0.5f), "prey", herd)->add<CountingReceiver>();
    Brenn_Bullet* b = shoot(kMuzzle);
    startFrame();
    EXPECT_TRUE(clips->isPlaying("death"));
    // Only the sum is checked, since the cast may meet either collider first. One is passed
    // through as the protected deer, and the other takes an ordinary hit.
    EXPECT_EQ(a->hits + c->hits, 1);
    EXPECT_TRUE(b->hitByFirstRay());
    EXPECT_TRUE(b->isInvoking("InvokedGameOver"));
}

struct AlarmCase {
    const char* name;
    bool onAnimal;  // the movement sits on the alarm's parent (else on a stranger)
};

class ShootAlarm : public ShootRange, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(ShootAlarm, ColliderTurnsItsOwnAnimalToAttackAndIsPassedThrough) {
    SceneObject* lion = engine.createObject("Lion");
    SceneObject* stranger = engine.createObject("Stranger");
    // The movement is added while its owner is inactive and is disabled before the owner wakes, so
    // its own behaviour does not run and cannot change Attack.
    for (SceneObject* o : {lion, stranger}) o->setActive(false);
    auto* mover = (GetParam().onAnimal ? lion : stranger)->add<AnimalMovement>();
    mover->setEnabled(false);  // only its flag matters here
    for (SceneObject* o : {lion, stranger}) o->setActive(true);
    // The tag "stg" marks the alarm. It is a child of the lion in both cases; what differs is
    // whether the lion holds the movement, so a movement on the stranger must stay unalerted.
    SceneObject* alarm = box("Alarm", Vec3(0, 1, 6), Vec3(6, 6, 1), "stg", lion);
    CountingReceiver* alarmReceiver = alarm->add<CountingReceiver>();
    CountingReceiver* behind = target("Behind", Vec3(0, 1, 12));

    shoot(kMuzzle);
    startFrame();
    EXPECT_EQ(mover->Attack, GetParam().onAnimal);
    EXPECT_EQ(alarmReceiver->hits, 0);
    // The alarm at 6 and the target at 12 share the first ray, and the target is hit whether or
    // not an animal was alerted.
    EXPECT_EQ(behind->hits, 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, ShootAlarm,
                         ::testing::Values(AlarmCase{"OwnAnimal", true}, AlarmCase{"OtherAnimal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShootRange, ShootAlarmAheadOfTheBulletAlertsItsAnimalBeforeTheBulletGetsThere) {
    AnimalMovement* mover = lionWithAlarm(Vec3(0, 1, 150));
    Brenn_Bullet* b = shoot(kMuzzle);
    // With 50 units the detection ray at the start cannot reach the alarm at 150, so only the
    // look-ahead during flight can set Attack.
    b->DetectorLength = 50.f;  // the start's detection ray falls short of it
    // Five steps bring the bullet to about 79, and 79 + 40 = 119 falls short of the alarm. After
    // three more it is near 126, and its look-ahead reaches 166, past the alarm, while the bullet
    // itself is still before it.
    steps(5);
    ASSERT_LT(b->object().position().z, 120.f);
    EXPECT_FALSE(mover->Attack);
    steps(3);
    EXPECT_LT(b->object().position().z, 150.f);
    EXPECT_TRUE(mover->Attack) << "within the look-ahead ray's 40 units";
}

// ---- cover ----------------------------------------------------------------------------------

enum class Cover { Rock, TreeTrunk, Hill, Jeep };

struct CoverCase {
    const char* name;
    Cover kind;
    float at;  // how far ahead the cover stands
    // GoogleTest finds this by argument lookup and prints the case's name in its messages instead
    // of the raw bytes of the struct.
    friend void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
};

// Builds each kind of cover from a different collider: a box, a capsule, a terrain and a box on a
// kinematic body. One test body then holds all of them to the same rule.
class ShootCover : public ShootRange, public ::testing::WithParamInterface<CoverCase> {
protected:
    /// Something solid of the world across the line of fire (y = 1) at z = `at`.
    void cover(Cover kind, float at) {
        switch (kind) {
        // Centred at 0.5 and 1.5 high, the rock reaches up to 1.25, so the ray at y = 1 meets it a
        // quarter unit below its top.
        case Cover::Rock: box("Rock", Vec3(0, 0.5f, at), Vec3(2, 1.5f, 1)); break;
        case Cover::TreeTrunk: {
            SceneObject* tree = engine.createObject("Tree");
            tree->setPosition(Vec3(0, 0, at));
            auto* trunk = tree->add<CapsuleCollider>();
            // Height 6 around a centre at 3 runs from the ground up to 6, so the line of fire
            // crosses the trunk's straight part and not a rounded end.
            trunk->radius = 0.3f;
            trunk->height = 6.f;
            trunk->center = Vec3(0, 3, 0);
            break;
        }
        case Cover::Hill: {
            // Flat ground with one mound, 3 high, where the cover goes.
            SceneObject* ground = engine.createObject("Ground");
            // The terrain starts at its corner, so the mound at local (20, 20) lands at x = 0, z =
            // at, on the line of fire.
            ground->setPosition(Vec3(-20, 0, at - 20));
            auto* t = ground->add<Terrain>();
            t->resolution = 81;
            t->size = Vec3(40, 0, 40);
            t->flats = {Vec4(20, 20, 1.f, 3.f)};
            // The heights are generated from the fields set above, so these come first, and the
            // collider is added after them.
            t->generate();
            ground->add<TerrainCollider>();
            break;
        }
        case Cover::Jeep: {
            SceneObject* jeep = box("Jeep", Vec3(0, 0.6f, at), Vec3(2, 1.2f, 4));
            // A kinematic body is not moved by gravity or by the bullet's push, so the jeep stays
            // where it was put.
            jeep->add<RigidBody>()->isKinematic = true;
            break;
        }
        }
    }
};

TEST_P(ShootCover, StopsTheBulletWhatLiesBeforeItIsHitAndNothingBehind) {
    const CoverCase c = GetParam();
    cover(c.kind, c.at);
    // A stag just in front of the cover, on the ray with two zones; a doe just behind it.
    DamageManager* stag = animal("Stag", Vec3(0, 0, c.at - 4));
    zone(stag, "Rump", Vec3(0, 1, c.at - 3), 10.f, 0, "far_hit");
    zone(stag, "Chest", Vec3(0, 1, c.at - 4), 10.f, 0, "near_hit");
    DamageManager* doe = animal("Doe", Vec3(0, 0, c.at + 4));
    zone(doe, "Chest", Vec3(0, 1, c.at + 4), 1.f, 0, "behind_hit");
    Brenn_Bullet* b = shoot(kMuzzle);
    b->DestroyWhenHit = false;  // the cover alone ends the flight
    // About 190 units of flight, far more than the 70 to the furthest cover, so a bullet that was
    // not stopped would have reached the doe.
    steps(12);
    frames(1);

    EXPECT_TRUE(b->flightEnded()) << "cover ends the flight";
    EXPECT_EQ(b->hitCount(), 3) << "both zones and the cover";
    // The chest shot kills the stag and switches it off, yet the rump on the same ray still counts
    // as a hit, though not as a second kill.
    EXPECT_FALSE(stag->object().activeSelf());
    EXPECT_EQ(LevelManager::deers, kManyTargets - 1) << "two zones, one kill";
    EXPECT_EQ(countNamed("DeadDeer"), 1);
    EXPECT_EQ(doe->hp, 100) << "nothing behind the cover is hit";
    // The cover is heard too, by what it is made of (these plain ones sound like earth), at the
    // moment it is hit; the zones' sounds start on their sound object's first frame.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"impact_earth", "near_hit", "far_hit"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShootCover,
                         ::testing::Values(CoverCase{"RockOnTheFirstRay", Cover::Rock, 9.f},
                                           CoverCase{"RockInFlight", Cover::Rock, 60.f},
                                           CoverCase{"TreeTrunk", Cover::TreeTrunk, 45.f},
                                           CoverCase{"Hill", Cover::Hill, 70.f},
                                           CoverCase{"Jeep", Cover::Jeep, 9.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rock, deer and alarm stand at 8, 12 and 16, all within the 20 unit first ray. Without the rock
// both would be met in this one frame, so it is the cover that keeps the death clip, the game over
// and the alert from starting.
TEST_F(ShootRange, ShootBehindCoverTheProtectedDeerAndAnAlarmAreNeverMet) {
    box("Rock", Vec3(0, 0.5f, 8), Vec3(2, 1.5f, 1));
    SceneObject* prey = box("Prey", Vec3(0, 1, 12), Vec3(1, 2, 1), "prey");
    auto* clips = prey->add<ClipAnimation>();
    clips->clips = {AnimClip{"idle", 1.f, true}, AnimClip{"death", 1.f, false}};
    AnimalMovement* mover = lionWithAlarm(Vec3(0, 1, 16));
    Brenn_Bullet* b = shoot(kMuzzle);
    startFrame();
    EXPECT_TRUE(b->flightEnded());
    EXPECT_FALSE(clips->isPlaying("death"));
    EXPECT_FALSE(b->isInvoking("InvokedGameOver"));
    EXPECT_FALSE(mover->Attack);
}

TEST_F(ShootRange, ShootLooksAheadAndPredictsOnlyAsFarAsTheFirstCover) {
    // A lion's alarm stands just behind a rock, far enough out for the look-ahead ray to find
    // it before the bullet reaches the rock; a stag further on lies on the predicted path.
    box("Rock", Vec3(0, 0.5f, 145), Vec3(4, 3, 1));
    AnimalMovement* mover = lionWithAlarm(Vec3(0, 1, 150));
    // A falling shot takes about 0.22 s to come this far and drops about 0.23. The 12 unit height
    // puts the stag across that path, so only the rock can keep it from being locked.
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 170), "Untagged", Vec3(2, 12, 2));
    Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), true);
    startFrame();
    EXPECT_EQ(b->lockedTarget(), nullptr) << "the stag is behind the rock";
    EXPECT_EQ(follow()->notices().firstDetections, 0);
    // Twelve steps would carry a free bullet to about 190, beyond both the alarm and the stag.
    steps(12);
    EXPECT_TRUE(b->flightEnded());
    EXPECT_FALSE(mover->Attack);
    EXPECT_EQ(stag->hits, 0);
}

TEST_F(ShootRange, ShootThePredictionFollowsTheFallingPathFarOutAndLocksTheFirstTargetOnIt) {
    // Small targets where a falling shot will be (or half a metre above it), far out and for a
    // slow shot whose path bends a long way: the prediction finds exactly those on the path.
    struct Case {
        const char* name;
        float speed;
        float distance;
        float above;  // the target's centre above the falling path
        bool locked;
    };
    const Case cases[] = {
        {"far out, on the path", 790.f, 1500.f, 0.f, true},
        {"far out, above the path", 790.f, 1500.f, 0.5f, false},
        {"slow shot, on the path", 40.f, 60.f, 0.f, true},
        {"slow shot, above the path", 40.f, 60.f, 0.5f, false},
    };
    const Vec3 muzzle(0, 40, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The target is placed by the free fall formula. At 1500 units and 790 a second t is 1.9 s
        // and the drop 17.7, so it sits at y = 22.3; the slow shot takes 1.5 s over 60 units and
        // drops 11. A target is 0.3 high, so raising it by 0.5 leaves a clear gap under it.
        const float t = k.distance / k.speed;
        CountingReceiver* stag = target("Stag", Vec3(0, muzzle.y - 0.5f * 9.81f * t * t + k.above, k.distance), "Untagged",
                                        Vec3(0.3f));
        Brenn_Bullet* b = shoot(muzzle, Vec3(0, 0, 1), true);
        // Set before the first frame, since the prediction made there depends on the speed.
        b->MuzzleVelocity = k.speed;
        startFrame();
        EXPECT_EQ(b->lockedTarget() == &stag->object(), k.locked);
        // Bullet and target are both cleared away, and a frame is run, so that the next case meets
        // only its own.
        engine.destroy(&b->object());
        engine.destroy(&stag->object());
        frames(1);
    }
    // Two on the path within a few units of each other, made in either order: the near one.
    auto onPath = [&](const char* name, float z) {
        const float t = z / 790.f;
        return target(name, Vec3(0, 1 - 0.5f * 9.81f * t * t, z), "Untagged", Vec3(0.3f));
    };
    for (const bool farFirst : {true, false}) {
        SCOPED_TRACE(farFirst ? "far one made first" : "near one made first");
        // A null far pointer means it is still to be made: it is then created after the near one,
        // so the two passes differ only in creation order.
        CountingReceiver* far = farFirst ? onPath("Far", 611.f) : nullptr;
        CountingReceiver* near = onPath("Near", 603.f);
        if (!far) far = onPath("Far", 611.f);
        // The follow preset is shared by all the shots of this test and its count keeps growing,
        // so only the increase is checked.
        const int detections = follow()->notices().firstDetections;
        Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), true);
        startFrame();
        EXPECT_EQ(b->lockedTarget(), &near->object());
        EXPECT_EQ(follow()->notices().firstDetections, detections + 1) << "told once, of the near one";
        for (SceneObject* o : {&b->object(), &near->object(), &far->object()}) engine.destroy(o);
        frames(1);
    }
}

// ---- when the flight ends --------------------------------------------------------------------

TEST_F(ShootRange, ShootWithoutDestroyWhenHitASceneColliderEndsTheFlight) {
    withoutActionCamera();
    CountingReceiver* bush = target("Bush", Vec3(0, 1, 30));
    // The tag "scene" is what ends the flight here; the bush is untagged and is flown through once
    // DestroyWhenHit is off.
    CountingReceiver* rock = target("Rock", Vec3(0, 1, 50), "scene");
    CountingReceiver* beyond = target("Beyond", Vec3(0, 1, 120));
    Brenn_Bullet* b = shoot(kMuzzle);
    b->DestroyWhenHit = false;
    // Three steps reach 47.4, past the bush at 30 and short of the rock at 50, so the flight can
    // be checked between the two hits.
    steps(3);
    EXPECT_EQ(bush->hits, 1);
    EXPECT_FALSE(b->flightEnded()) << "an ordinary hit does not end it";
    steps(20);
    EXPECT_EQ(rock->hits, 1);
    EXPECT_TRUE(b->flightEnded());
    EXPECT_EQ(beyond->hits, 0);
}

TEST_F(ShootRange, ShootTheTenthHitEndsTheFlightAnyway) {
    withoutActionCamera();
    std::vector<CountingReceiver*> row;
    // The posts stand 10 apart from 25 to 135. The tenth, at 115, ends the flight, so the ones at
    // 125 and 135 stay untouched although twenty steps would cover 316 units.
    for (int i = 0; i < 12; ++i) row.push_back(target("Post" + std::to_string(i), Vec3(0, 1, 25.f + 10.f * float(i))));
    Brenn_Bullet* b = shoot(kMuzzle);
    b->DestroyWhenHit = false;
    steps(20);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(row[std::size_t(i)]->hits, i < 10 ? 1 : 0) << i;
    EXPECT_EQ(b->hitCount(), 10);
    EXPECT_TRUE(b->flightEnded());
}

TEST_F(ShootRange, ShootAnEndedFlightIsDestroyedAfterDestroyDurationAndAMissAfterLifeTime) {
    withoutActionCamera();
    target("Bush", Vec3(0, 1, 10));
    Ref<SceneObject> hit(&shoot(kMuzzle)->object());
    // Fired straight up, so it meets nothing and ends only by its life time. Both are held as
    // Refs, because the checks below ask whether the bullets still exist.
    Ref<SceneObject> miss(&shoot(kMuzzle, Vec3(0, 1, 0))->object());
    // The clock is read at 1.95, 2.05 and 3.05 s, just around the 2 s after a hit and the 3 s of a
    // miss.
    gameSeconds(1.95);
    EXPECT_TRUE(hit);
    gameSeconds(0.1);
    EXPECT_FALSE(hit) << "2 s after the hit";
    EXPECT_TRUE(miss);
    gameSeconds(1.0);
    EXPECT_FALSE(miss) << "3 s after its first frame";
}

// ---- flight ----------------------------------------------------------------------------------

TEST_F(ShootRange, ShootWindAddsItsPullToTheVelocityEveryPhysicsStep) {
    // The wind has to be set before the shot, because the bullet takes its value at creation.
    obj("/Wind")->get<Brenn_Environment>()->WindSpeed = Vec3(1, 0, 0);
    Brenn_Bullet* b = shoot(kMuzzle);
    EXPECT_EQ(b->WindSpeed, Vec3(1, 0, 0)) << "taken from the published wind at creation";
    for (int n = 1; n <= 5; ++n) {
        steps(1);
        // A wind of 1 adds 1 * 0.02 to the sideways speed in each step, so it grows steadily and
        // reaches 0.1 after five.
        EXPECT_NEAR(body(b)->velocity().x, 0.02f * float(n), 1e-4f) << n;
        EXPECT_NEAR(body(b)->velocity().z, 790.f, 1e-2f);
    }
    const Vec3 v = body(b)->velocity();
    // A dot product of 1 between two unit vectors means they point the same way, so the bullet has
    // turned with the drift.
    EXPECT_NEAR(glm::dot(b->object().forward(), glm::normalize(v)), 1.f, 1e-5f) << "the bullet faces its flight";
}

class ShootHoming : public ShootRange, public ::testing::WithParamInterface<bool> {};

TEST_P(ShootHoming, FollowsAMovingLockedTargetUntilTheLookAheadReportsIt) {
    const bool camera = GetParam();
    if (!camera) withoutActionCamera();
    // Tall: at 100 units a second the bullet drops 5 units on the way.
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 100.3f), "Untagged", Vec3(2, 12, 2));
    Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), true);
    b->MuzzleVelocity = 100.f;  // 2 units a step, so there are many steps to watch
    startFrame();
    ASSERT_EQ(b->lockedTarget(), &stag->object());

    int steeredSteps = 0;
    float lastVx = 0.f;
    bool reported = false;
    // The loop stops at the first hit. Sixty steps of 2 units make 120, enough to reach the stag
    // at 100.3.
    for (int i = 0; i < 60 && stag->hits == 0; ++i) {
        stag->object().translate(Vec3(0.1f, 0, 0));
        // Read before the step, because the step itself may drop the lock; what held at its
        // beginning decides which rule the new velocity must obey.
        const bool locked = b->lockedTarget() != nullptr;
        steps(1);
        const float vx = body(b)->velocity().x;
        if (locked) {
            ++steeredSteps;
            // Steering keeps the muzzle speed of 100, and one step of gravity comes on top. Taking
            // that fall out again leaves the steered velocity, whose length is compared.
            EXPECT_NEAR(glm::length(body(b)->velocity() - Vec3(0, -9.81f * kStep, 0)), 100.f, 0.05f) << i;
            // Close in, the last correction swings the other way; far out it only follows.
            if (stag->object().position().z - b->object().position().z > 10.f) {
                EXPECT_GT(vx, lastVx - 1e-4f) << "turns after the stag";
            }
        } else {
            reported = true;
            // After the lock is gone the sideways speed stays as it was, though the stag keeps
            // moving 0.1 a step.
            EXPECT_NEAR(vx, lastVx, 1e-3f) << "flies on without steering once the lock is gone";
        }
        lastVx = vx;
    }
    // Guards the checks inside the loop: with hardly a locked step they would pass without having
    // tested the steering.
    EXPECT_GT(steeredSteps, 10);
    if (camera) {
        EXPECT_TRUE(reported);
        EXPECT_EQ(follow()->notices().targetDetections, 1);
    } else {
        EXPECT_FALSE(reported) << "without an action camera only a hit ends the lock";
        EXPECT_EQ(stag->hits, 1) << "so the bullet catches the moving stag";
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, ShootHoming, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithActionCamera" : "WithoutActionCamera"; });

TEST_F(ShootRange, ShootAHeadOnThePredictedPathHandsTheShotToTheFollowPreset) {
    SceneObject* head = box("Head", Vec3(0, 1, 60), Vec3(1, 1, 1), "head");
    head->add<CountingReceiver>();
    ActionPreset* headCam = obj("/ActionCam/HeadCam")->get<ActionPreset>();
    Brenn_Bullet* b = shoot(kMuzzle, Vec3(0, 0, 1), true);
    // Given before the first frame, in which the bullet predicts its path and picks the preset
    // that gets the shot.
    b->camFollowPreset = Ref<ActionPreset>(headCam);
    startFrame();
    EXPECT_EQ(b->preset(), headCam);
    EXPECT_EQ(headCam->notices().shots, 1);
    // The detection goes to the preset that took over, not to the ordinary one, and the slow
    // motion is that preset's own as well.
    EXPECT_EQ(headCam->notices().firstDetections, 1);
    EXPECT_EQ(follow()->notices().firstDetections, 0);
    EXPECT_FLOAT_EQ(timeScale(), headCam->slowMotionScale);
}

// ---- effects and messages --------------------------------------------------------------------

/// Answers the bullet's two messages by name.
class ShootMessageProbe : public Component {
public:
    std::vector<float> damages;
    int doHits = 0;
    void ApplyDamage(float d) { damages.push_back(d); }
    void DoHit() { ++doHits; }
};

// The messages are sent by name, so both handlers are registered under the names the bullet uses.
TG_COMPONENT(ShootMessageProbe) {
    c.op("ApplyDamage", &ShootMessageProbe::ApplyDamage);
    c.op("DoHit", &ShootMessageProbe::DoHit);
}

TEST_F(ShootRange, ShootSendsTheDamageMessageUpFromTheColliderAndTheHitMessageFromItself) {
    SceneObject* herd = engine.createObject("Herd");
    // The probe sits on the parent and the collider on its child, so the damage arrives only if
    // the message climbs the tree.
    auto* herdProbe = herd->add<ShootMessageProbe>();
    box("Cow", Vec3(0, 1, 8), Vec3(1, 2, 1), "Untagged", herd);
    Brenn_Bullet* b = shoot(kMuzzle);
    // Added before the first frame, so it is in place when the bullet sends DoHit to its own
    // object.
    auto* bulletProbe = b->object().add<ShootMessageProbe>();
    startFrame();
    // Comparing the whole list checks the amount and also that the message came exactly once.
    EXPECT_EQ(herdProbe->damages, std::vector<float>{15.f});
    EXPECT_EQ(bulletProbe->doHits, 1);
}

TEST_F(ShootRange, ShootMakesItsHitEffectAtAPlainColliderFacingOutOfItForThreeSeconds) {
    box("Wall", Vec3(0, 1, 8), Vec3(4, 4, 1));
    shoot(kMuzzle);
    startFrame();
    SceneObject* spark = findNamed("Spark");
    ASSERT_NE(spark, nullptr);
    // The wall is centred at 8 and 1 thick, so the ray enters it at 7.5. The effect faces back
    // along -z, out of that side.
    EXPECT_NEAR(spark->position().z, 7.5f, 1e-3f);
    EXPECT_NEAR(glm::dot(spark->forward(), Vec3(0, 0, -1)), 1.f, 1e-4f);
    Ref<SceneObject> s(spark);
    // 2.9 s and then 3.1 s in all, on either side of the effect's three seconds.
    gameSeconds(2.9);
    EXPECT_TRUE(s);
    gameSeconds(0.2);
    EXPECT_FALSE(s);
}

TEST_F(ShootRange, ShootMakesTheReceiversEffectsWithTheirLivesAndTheBaseLeavesItsMark) {
    CountingReceiver* r = target("Stag", Vec3(0, 1, 8), "Untagged", Vec3(1, 2, 1));
    // One template serves both effects, so they share the name "Spark" and are told apart by their
    // parent: the collider for the hit effect, the bullet for the flow effect.
    const TemplateRef spark{"shoot_spark", engine.loadTemplate("shoot_spark")};
    r->ParticleHit = spark;
    r->ParticleFlow = spark;
    r->DecayFX = TemplateRef{"shoot_deer_dead", engine.loadTemplate("shoot_deer_dead")};
    r->ParticleLifeTime = 1.f;
    r->ParticleParticleFlowLifeTime = 1.5f;
    r->DecayDuration = 4.f;
    Brenn_Bullet* b = shoot(kMuzzle);
    b->ParticleSticky = true;
    startFrame();

    ASSERT_EQ(countNamed("Spark"), 2);
    SceneObject* atPoint = r->object().find("Spark");
    ASSERT_NE(atPoint, nullptr) << "sticky: the hit effect hangs on the collider";
    SceneObject* carried = b->object().find("Spark");
    ASSERT_NE(carried, nullptr) << "the flow effect rides on the bullet";
    SceneObject* mark = findNamed("DeadDeer");
    ASSERT_NE(mark, nullptr);
    // The mark faces along the flight tilted slightly down: (0, 0, 1) with 0.2 taken from y, then
    // brought to unit length.
    EXPECT_NEAR(glm::dot(mark->forward(), glm::normalize(Vec3(0, -0.2f, 1))), 1.f, 1e-4f);
    Ref<SceneObject> a(atPoint), f(carried), m(mark);
    Ref<SceneObject> bullet(&b->object());
    // The checks fall at 1.05, 1.55 and 4.05 s, each just after one of the lives of 1, 1.5 and 4 s
    // set above. The bullet itself lasts 2 s after its hit, so at 1.55 it must still be there.
    gameSeconds(1.05);
    EXPECT_FALSE(a);
    EXPECT_TRUE(f);
    gameSeconds(0.5);
    EXPECT_FALSE(f);
    EXPECT_TRUE(bullet) << "the flow effect went by its own life, not with the bullet";
    EXPECT_TRUE(m);
    gameSeconds(2.5);
    EXPECT_FALSE(m);
}

TEST_F(ShootRange, ShootDrawsDebugTracesOnlyWhenTheTemplateNamesOne) {
    target("Stag", Vec3(0, 1, 60));
    shoot(kMuzzle);
    steps(3);
    int traces = 0;
    // rfind with position 0 can match only at the start of the name, so this counts the objects
    // whose names begin with "laser ".
    engine.scene()->forEach([&](SceneObject& o) { traces += o.name().rfind("laser ", 0) == 0 ? 1 : 0; });
    EXPECT_EQ(traces, 0);

    Brenn_Bullet* b = shoot(kMuzzle);
    b->lineRenderer = TemplateRef{"shoot_trace", engine.loadTemplate("shoot_trace")};
    startFrame();
    // The trace is named after its ray's length and direction, so this finds the 20 unit first ray
    // among the bullet's traces.
    SceneObject* trace = findNamed("laser 20 direction (0, 0, 1)");
    ASSERT_NE(trace, nullptr);
    const auto& points = trace->get<LineRenderer>()->points;
    // Asserted first, because the two points are read by index below.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], kMuzzle);
    EXPECT_EQ(points[1], kMuzzle + Vec3(0, 0, 20));
}

TEST_F(ShootRange, ShootTheProtectedDeerMetByABulletIsWhyTheMissionFailed) {
    for (float lifetime : {0.f, 1.f}) {  // 1: the bullet goes before its game over is due
        SCOPED_TRACE(lifetime);
        // GoogleTest has already run SetUp once. It is called again here so that each pass starts
        // afresh, not in a mission that the pass before has ended.
        SetUp();
        box("Prey", Vec3(0, 1, 8), Vec3(1, 2, 1), "prey")->add<ClipAnimation>()->clips = {AnimClip{"death", 1.f, false}};
        Brenn_Bullet* b = shoot(kMuzzle);
        // Zero stands for leaving the bullet's own DestroyDuration as it is.
        if (lifetime > 0.f) b->DestroyDuration = lifetime;
        startFrame();
        // 2.2 s is past the 2 s delay, so the game has stopped and the manager can be asked for
        // its reason.
        gameSeconds(2.2);
        ASSERT_FLOAT_EQ(timeScale(), 0.f);
        EXPECT_EQ(GameManagerScript::Instance->failReason(), FailReason::ProtectedDeerShot);
    }
}

} // namespace
} // namespace tg::test
