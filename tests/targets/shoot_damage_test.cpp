// Hit zones and the damage manager: the zone's damage, the death of an animal with its dead
// body and count, the protected deer's zones, the score of a kill and the pose copy.

#include "ShootRange.h"

#include "platform/kit/ScoreDisplay.h"
#include "platform/minimap/MiniMapMarker.h"
#include "platform/ui/Text.h"
#include "targets/Hit_Body_Deer.h"

namespace tg::test {
namespace {

// Checks what a hit does to an animal, from the zone that takes it to the death, the count, the
// dead body and the score display. Direct tests build an animal with hit zones, run a frame so
// that the zones find their DamageManager, then call OnHit or ApplyDamage by hand; others fire a
// real bullet with shoot(). Results are read from the manager's hp and lastShotDistance(), from
// the static LevelManager::deers, which a counted kill lowers by one from kManyTargets, and from
// the objects named DeadDeer. The parameterised suites derive from this fixture to share its
// helpers.
class ShootDamage : public ShootRange {
protected:
    /// A bullet that is only a carrier of damage for direct hits: it never starts.
    Brenn_Bullet* carrier(int damage = 15, const Vec3& firedFrom = Vec3(0, 1, 0)) {
        SceneObject* o = engine.createObject("Brenn_Bullet");
        // Deactivated before the component is added, so the bullet gets no first frame and cannot
        // fly off or hit anything by itself.
        o->setActive(false);
        auto* b = o->add<Brenn_Bullet>();
        b->Damage = damage;
        b->pointShoot = firedFrom;
        return b;
    }
    // Builds by hand the hit a ray would report. The normal points along -z, back towards a
    // shooter who fires along +z.
    static RayHit hitOn(Component& zone, const Vec3& point) {
        RayHit h;
        h.point = point;
        h.normal = Vec3(0, 0, -1);
        h.object = &zone.object();
        h.collider = zone.object().get<Collider>();
        return h;
    }
    // Hangs a zone one metre above the owner's origin as its child. The parent link matters: a
    // zone with no manager assigned looks for one on its root object.
    template <class Zone>
    Zone* zoneOf(DamageManager* owner, float mult, int suffix) {
        SceneObject* o = box("Zone", owner->object().position() + Vec3(0, 1, 0), Vec3(1, 1, 1), "Untagged", &owner->object());
        auto* z = o->add<Zone>();
        z->DamageMult = mult;
        z->Suffix = suffix;
        return z;
    }
    // Fills the list with n copies of one template, so a suffix from 0 to n - 1 picks a body and
    // any other picks none. With n = 0 the list is empty.
    void withDeadBodies(DamageManager* dm, int n) {
        dm->deadbody.assign(static_cast<std::size_t>(n), TemplateRef{"shoot_deer_dead", engine.loadTemplate("shoot_deer_dead")});
    }
};

// ---- the zone's damage ------------------------------------------------------------------------

struct MultCase {
    float mult;
    int bulletDamage;
    // The whole points expected to come off hp, after the fraction is dropped.
    int applied;
};

class ShootZoneDamage : public ShootDamage, public ::testing::WithParamInterface<MultCase> {};

TEST_P(ShootZoneDamage, IsTheBulletsDamageTimesTheMultiplierWithTheFractionDropped) {
    const MultCase c = GetParam();
    // With 1000 points even the largest case, 150, leaves the animal alive, so hp shows the damage
    // alone.
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10), 1000);
    auto* z = zoneOf<Hit_Body_Beer>(stag, c.mult, 0);
    frames(1);  // the zone finds its damage manager before its first frame
    z->OnHit(hitOn(*z, Vec3(0, 1, 10)), *carrier(c.bulletDamage));
    EXPECT_EQ(stag->hp, 1000 - c.applied);
    // The carrier's pointShoot is (0, 1, 0) and the hit is at (0, 1, 10), which makes 10 m.
    EXPECT_FLOAT_EQ(stag->lastShotDistance(), 10.f) << "measured from the firing point";
}

// 0.5 times 15 is 7.5 and must give 7, which rounding to nearest would turn into 8. The 0.3 case
// guards a product that should be whole, 3, against losing a point to float error.
INSTANTIATE_TEST_SUITE_P(Cases, ShootZoneDamage,
                         ::testing::Values(MultCase{10.f, 15, 150}, MultCase{0.5f, 15, 7}, MultCase{1.f, 15, 15},
                                           MultCase{0.3f, 10, 3}));

TEST_F(ShootDamage, ShootZoneWithoutDamageManagerStillSoundsButDamagesNothing) {
    // The box has no parent and no DamageManager, so the zone's search for one ends with nothing.
    // The hit must still get as far as the sound and must not use the empty reference.
    SceneObject* loner = box("Loner", Vec3(0, 1, 10));
    auto* z = loner->add<Hit_Body_Beer>();
    z->Sounds = {"thud"};
    frames(1);
    z->OnHit(hitOn(*z, Vec3(0, 1, 10)), *carrier());
    frames(1);
    EXPECT_EQ(engine.service<AudioBus>().playCount("thud"), 1);
    EXPECT_EQ(z->damageManage.get(), nullptr);
}

TEST_F(ShootDamage, ShootZoneTakesTheDamageManagerOfItsRootUnlessOneIsAssigned) {
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10), 1000);
    DamageManager* other = animal("Other", Vec3(5, 0, 10), 1000);
    auto* own = zoneOf<Hit_Body_Beer>(stag, 1.f, 0);
    auto* lent = zoneOf<Hit_Body_Beer>(stag, 1.f, 0);
    // Assigned before the first frame, since that is when the zone looks for a manager; the search
    // must not replace a reference that is already set.
    lent->damageManage = Ref<DamageManager>(other);
    frames(1);
    EXPECT_EQ(own->RootObject.get(), &stag->object());
    EXPECT_EQ(own->damageManage.get(), stag);
    EXPECT_EQ(lent->damageManage.get(), other);
}

// ---- death ------------------------------------------------------------------------------------

TEST_F(ShootDamage, ShootLethalHitHidesTheAnimalCountsItAndLeavesItsBodyForFiveSeconds) {
    // Placed off the origin and turned by 40 degrees, so a body left at a default pose would fail
    // the position and rotation checks below.
    DamageManager* stag = animal("Stag", Vec3(3, 0, 10));
    stag->object().setRotation(eulerDegrees(Vec3(0, 40, 0)));
    stag->object().add<MiniMapMarker>();
    stag->ApplyDamage(150, Vec3(0, 0, 1), 10.f, 0);

    // The hp is not clamped at zero: 100 - 150 leaves -50.
    EXPECT_EQ(stag->hp, -50);
    EXPECT_FALSE(stag->object().activeSelf());
    EXPECT_FALSE(stag->object().destroyed()) << "deactivated, never destroyed";
    EXPECT_EQ(LevelManager::deers, kManyTargets - 1);
    SceneObject* body = findNamed("DeadDeer");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->position(), stag->object().position());
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(body->rotation(), stag->object().rotation())), 1.f, 1e-5f);
    frames(1);
    EXPECT_EQ(stag->object().get<MiniMapMarker>(), nullptr) << "the mark is off the map";
    // The Ref turns false once the object is destroyed, where the raw pointer would be left
    // dangling. The two waits, 4.9 s and then 0.2 s, put the end of the body's life on either side
    // of five seconds.
    Ref<SceneObject> b(body);
    gameSeconds(4.9);
    EXPECT_TRUE(b);
    gameSeconds(0.2);
    EXPECT_FALSE(b);
}

// Death starts at zero, not below it: 1 - 1 = 0 already hides the animal and lowers the count,
// with no frame in between.
TEST_F(ShootDamage, ShootHitOfExactlyTheLastPointKillsAtOnce) {
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10), 1);
    stag->ApplyDamage(1, Vec3(0, 0, 0), 5.f, 0);
    EXPECT_EQ(stag->hp, 0);
    EXPECT_FALSE(stag->object().activeSelf());
    EXPECT_EQ(LevelManager::deers, kManyTargets - 1);
}

TEST_F(ShootDamage, ShootHitsOnADeadAnimalChangeNothing) {
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10));
    stag->ApplyDamage(150, Vec3(0, 0, 0), 5.f, 0);
    stag->ApplyDamage(150, Vec3(0, 0, 0), 7.f, 0);  // the same frame: a second zone of the same ray
    // Called without a suffix, this form leaves death to a later frame, so two frames run below to
    // show that no second death follows. The distance also stays at 5, that of the killing shot.
    stag->ApplyDamage(40, Vec3(0, 0, 0), 9.f);
    frames(2);
    EXPECT_EQ(stag->hp, -50);
    EXPECT_FLOAT_EQ(stag->lastShotDistance(), 5.f);
    EXPECT_EQ(LevelManager::deers, kManyTargets - 1);
    EXPECT_EQ(countNamed("DeadDeer"), 1);
}

// The suffix is an index into the dead bodies, and counted says whether it falls inside the list.
struct SuffixCase {
    const char* name;
    int bodies;
    int suffix;
    bool counted;
};

class ShootDeadBody : public ShootDamage, public ::testing::WithParamInterface<SuffixCase> {};

TEST_P(ShootDeadBody, OnlyASuffixThatPicksABodyCountsTheKill) {
    const SuffixCase c = GetParam();
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10));
    withDeadBodies(stag, c.bodies);
    stag->object().add<MiniMapMarker>();
    // 200 points kill in each case, so the suffix and the number of bodies alone make the
    // difference.
    stag->ApplyDamage(200, Vec3(0, 0, 0), 5.f, c.suffix);
    frames(1);
    EXPECT_FALSE(stag->object().activeSelf()) << "gone either way";
    EXPECT_EQ(LevelManager::deers, kManyTargets - (c.counted ? 1 : 0));
    EXPECT_EQ(countNamed("DeadDeer"), c.counted ? 1 : 0);
    // The map mark goes together with the count: a kill that picks no body leaves the marker on
    // the hidden animal.
    EXPECT_EQ(stag->object().get<MiniMapMarker>() == nullptr, c.counted);
}

// Three bodies allow suffixes 0 to 2, so 2 is the last that counts and 3 is one too far. Suffix 0
// fails as well when the list is empty.
INSTANTIATE_TEST_SUITE_P(Cases, ShootDeadBody,
                         ::testing::Values(SuffixCase{"LastOfThree", 3, 2, true}, SuffixCase{"PastThree", 3, 3, false},
                                           SuffixCase{"Negative", 3, -1, false}, SuffixCase{"NoBodies", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShootDamage, ShootDamageWithoutTheDeathCheckKillsInTheNextFrameWithABodyOfItsOwn) {
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10), 10);
    // Without the suffix argument the hit only takes the points, 10 - 20 = -10. The animal stays
    // active until the next frame finds its hp used up.
    stag->ApplyDamage(20, Vec3(0, 0, 0), 5.f);
    EXPECT_TRUE(stag->object().activeSelf());
    frames(1);
    EXPECT_FALSE(stag->object().activeSelf());
    EXPECT_EQ(LevelManager::deers, kManyTargets - 1);
    EXPECT_EQ(countNamed("DeadDeer"), 1);
}

TEST_F(ShootDamage, ShootKillWithoutALevelManagerTouchesNoCount) {
    // The level's object is gone before the animal is hit. The count is static and outlives it, so
    // it can still be read and must stand at kManyTargets, while the body appears all the same.
    obj("/Level")->setActive(false);
    engine.destroy(obj("/Level"));
    frames(1);
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10));
    stag->ApplyDamage(150, Vec3(0, 0, 0), 5.f, 0);
    EXPECT_EQ(LevelManager::deers, kManyTargets);
    EXPECT_EQ(countNamed("DeadDeer"), 1);
}

// ---- the protected deer -----------------------------------------------------------------------

struct PreyCase {
    const char* name;
    int hp;
    int suffix;
    // Net change of the count: the zone adds one for the hit, and a kill that picks a body takes
    // one off.
    int countChange;
    bool dies;
};

class ShootPreyZone : public ShootDamage, public ::testing::WithParamInterface<PreyCase> {};

TEST_P(ShootPreyZone, GivesTheCountItsOneBackAndEndsTheMissionHalfASecondLater) {
    const PreyCase c = GetParam();
    DamageManager* doe = animal("Doe", Vec3(0, 0, 10), c.hp);
    auto* z = zoneOf<Hit_Body_Deer>(doe, 1.f, c.suffix);
    frames(1);
    z->OnHit(hitOn(*z, Vec3(0, 1, 10)), *carrier(15));
    EXPECT_EQ(LevelManager::deers, kManyTargets + c.countChange);
    EXPECT_EQ(doe->object().activeSelf(), !c.dies);
    // The end is due half a game second after the hit. At 0.45 s time must still run, and at 0.55
    // s it must stand still with the message logged.
    gameSeconds(0.45);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(Log::contains("Game Over func"));
    gameSeconds(0.1);
    EXPECT_FLOAT_EQ(timeScale(), 0.f);
    EXPECT_TRUE(Log::contains("Game Over func"));
    EXPECT_EQ(LevelManager::deers, kManyTargets + c.countChange) << "the count stays where it was";
}

// Wounded goes from 100 to 85 and leaves the one added. KilledWithBody ends at -5, where +1 and -1
// cancel out. KilledWithoutBody dies too, but suffix 4 picks no body, so the added one stays.
INSTANTIATE_TEST_SUITE_P(Cases, ShootPreyZone,
                         ::testing::Values(PreyCase{"Wounded", 100, 0, +1, false}, PreyCase{"KilledWithBody", 10, 0, 0, true},
                                           PreyCase{"KilledWithoutBody", 10, 4, +1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShootDamage, ShootBulletThroughTheProtectedDeersZoneFailsTheMission) {
    DamageManager* doe = animal("Doe", Vec3(0, 0, 30));
    // Here a fired bullet finds the zone by its own flight instead of a hand-made hit. The box is
    // centred on the line of fire at height 1.
    auto* z = box("Flank", Vec3(0, 1, 30), Vec3(1, 2, 1), "Untagged", &doe->object())->add<Hit_Body_Deer>();
    z->Sounds = {"doe_hit"};
    shoot(Vec3(0, 1, 0));
    steps(4);
    // One hit takes 15 of the 100 points, so the doe survives and the mission fails on a wound
    // alone.
    EXPECT_EQ(doe->hp, 85);
    EXPECT_EQ(LevelManager::deers, kManyTargets + 1);
    gameSeconds(0.6);
    EXPECT_FLOAT_EQ(timeScale(), 0.f);
    EXPECT_EQ(engine.service<AudioBus>().playCount("doe_hit"), 1);
}

// ---- score and pose ---------------------------------------------------------------------------

TEST_F(ShootDamage, ShootAfterDeadHandsFiveTimesTheScoreForSuffixTwoWithTheShotsDistance) {
    ScoreDisplay* score = obj("/Score")->get<ScoreDisplay>();
    DamageManager* stag = animal("Stag", Vec3(0, 0, 10), 1000);
    auto* z = zoneOf<Hit_Body_Beer>(stag, 1.f, 0);
    frames(1);
    // Fired from z = -2 at a hit on z = 10, which is 12 m. The hit takes 15 of 1000 points, so the
    // stag lives and the distance is simply kept for the AfterDead calls that follow.
    z->OnHit(hitOn(*z, Vec3(0, 1, 10)), *carrier(15, Vec3(0, 1, -2)));
    const int suffixes[] = {2, 0, 1};
    // Suffix 2 is worth five times the usual 10 points. It comes first so that a factor carried
    // over to later calls would show; the total ends at 70.
    const int points[] = {50, 10, 10};
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        stag->AfterDead(suffixes[i]);
        total += points[i];
        EXPECT_EQ(score->lastPoints, points[i]) << suffixes[i];
        EXPECT_FLOAT_EQ(score->lastDistance, 12.f);
    }
    EXPECT_EQ(score->score, total);
}

TEST_F(ShootDamage, ShootCopyTransformsRecursePosesMatchingChildrenByName) {
    SceneObject* src = engine.createObject("Src");
    src->setPosition(Vec3(1, 2, 3));
    SceneObject* srcLeg = engine.createObject("Leg", src);
    srcLeg->setLocalPosition(Vec3(0, -1, 0.5f));
    srcLeg->setLocalRotation(eulerDegrees(Vec3(30, 0, 0)));
    SceneObject* dst = engine.createObject("Dst");
    SceneObject* dstLeg = engine.createObject("Leg", dst);
    // The source has no Tail, so this child's local pose must stay. Its world position still moves
    // with its parent, to (1, 2, 2).
    SceneObject* dstTail = engine.createObject("Tail", dst);
    dstTail->setLocalPosition(Vec3(0, 0, -1));

    // The stag takes no part in the copy; it only supplies a DamageManager to call it on.
    animal("Stag", Vec3(0, 0, 0))->CopyTransformsRecurse(*src, *dst);
    EXPECT_EQ(dst->position(), src->position());
    EXPECT_NEAR(glm::distance(dstLeg->position(), srcLeg->position()), 0.f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(dstLeg->rotation(), srcLeg->rotation())), 1.f, 1e-5f);
    EXPECT_NEAR(glm::distance(dstTail->position(), src->position() + Vec3(0, 0, -1)), 0.f, 1e-5f) << "no match: left as it was";
}

TEST_F(ShootDamage, ShootTheProtectedDeersZoneIsWhyTheMissionFailed) {
    DamageManager* doe = animal("Doe", Vec3(0, 0, 30));
    box("Flank", Vec3(0, 1, 30), Vec3(1, 2, 1), "Untagged", &doe->object())->add<Hit_Body_Deer>();
    shoot(Vec3(0, 1, 0));
    steps(4);
    gameSeconds(0.6);
    // The reason is read after the mission has really ended, so this must hold first.
    ASSERT_FLOAT_EQ(timeScale(), 0.f);
    EXPECT_EQ(GameManagerScript::Instance->failReason(), FailReason::ProtectedDeerShot);
}

TEST_F(ShootDamage, ShootEveryHitIsReadOutWithItsZoneAndDistanceForTwoSeconds) {
    ScoreDisplay* display = obj("/Score")->get<ScoreDisplay>();
    auto* total = engine.createObject("Total", &display->object())->add<Text>();
    auto* hit = engine.createObject("Hit", &display->object())->add<Text>();
    total->text = "0";
    display->scoreText = Ref<Text>(total);
    display->distanceText = Ref<Text>(hit);
    // The texts are attached by this test, so the start hook is called by hand to let it clear
    // them.
    display->onStart();
    EXPECT_EQ(total->text, "") << "no points, nothing drawn";
    EXPECT_EQ(hit->text, "");

    // A zone's name says what it covers; the distance is from where the shot left.
    struct Case {
        const char* zone;
        float at;
        const char* shown;
    };
    // LegsZone is the fallback case: a name with no label of its own is shown as BODY.
    const Case cases[] = {{"HeartZone", 142.f, "HEART 142 m"}, {"HeadZone", 60.f, "HEAD 60 m"},
                          {"NeckZone", 30.f, "NECK 30 m"}, {"BodyZone", 30.f, "BODY 30 m"}, {"LegsZone", 30.f, "BODY 30 m"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The huge hp keeps a hit in any zone from killing, so no points for a kill can reach the
        // total.
        DamageManager* stag = animal("Stag" + std::to_string(n++), Vec3(0, 0, c.at), 100000);
        SceneObject* z = box(c.zone, Vec3(0, 1, c.at), Vec3(2, 2, 1), "Untagged", &stag->object());
        z->add<Hit_Body_Beer>();
        shoot(Vec3(0, 1, 0));
        // Stops on the frame the text appears, so the two seconds are counted from there. The
        // guard ends the loop if the bullet never hits.
        for (int guard = 0; guard < 2000 && hit->text.empty(); ++guard) engine.runFrame(kStep);
        EXPECT_EQ(hit->text, c.shown);
        frames(114);  // 1.9 s of real time
        EXPECT_EQ(hit->text, c.shown) << "still there before two seconds";
        // 126 frames in all make 2.1 s, just past the limit.
        frames(12);
        EXPECT_EQ(hit->text, "") << "gone after two seconds";
        // The last three stags stand on the same spot, so each must go before the next is shot at.
        stag->object().setActive(false);
    }
    EXPECT_EQ(total->text, "") << "hits score no points by themselves";
}

} // namespace
} // namespace tg::test
