// Hostile shooters on a real character mover: chasing and its firing band, line-of-fire mode,
// the hit test against walls, the harmless variant, enemy bullets and muzzle aiming.

#include "animals/AnimalField.h"
#include "animals/Enemy.h"
#include "animals/EnemyOrg.h"
#include "animals/enemyBullet.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Model.h"
#include "targets/MuzzleLookAt.h"

namespace tg::test {
namespace {

struct AnimalShooter : AnimalField {
    Enemy* shooter(const Vec3& at) {
        SceneObject* o = copy("animal_shooter", at);
        return o ? o->get<Enemy>() : nullptr;
    }
    // The muzzle flash's model; whether it is enabled shows that a shot was fired even when the
    // shot hurts nobody.
    static Model* flash(const Enemy& e) { return e.object().find("Muzzle/Flash")->get<Model>(); }
    static ClipAnimation* clipsOf(const Enemy& e) { return e.object().get<ClipAnimation>(); }
    // A wall 4 wide, 4 high and 0.3 thick, with its middle at the given point.
    SceneObject* wall(const Vec3& at, const std::string& tag = "Untagged") {
        SceneObject* w = engine.createObject("Wall");
        w->setTag(tag);
        w->setPosition(at);
        w->add<BoxCollider>()->size = Vec3(4, 4, 0.3f);
        return w;
    }
};

TEST_F(AnimalShooter, ARunningShooterKeepsRunningInTheBandAndAFiringOneKeepsFiring) {
    Enemy* e = shooter(Vec3(0, 0, 0));
    e->MoveAndShoot = true;
    putPlayer(Vec3(0, 0, 12));
    Vec3 prev = flat(e->object().position());
    for (int f = 0; f < 600 && hits() == 0; ++f) {
        frames(1);
        const Vec3 now = flat(e->object().position());
        const float d = glm::distance(now, flat(player()->position()));
        // Movement is demanded only outside the firing distance, since inside it the shooter may
        // stand still to fire. The first frames are left out while it turns.
        if (f > 10 && d > e->shootDistance) {  // past the start, once steering has turned it
            EXPECT_GT(glm::distance(now, prev), 0.02f) << "stopped short at " << d;
        }
        prev = now;
    }
    ASSERT_TRUE(e->Attack);
    ASSERT_GT(hits(), 0) << "never fired";
    EXPECT_LE(e->plyDist, e->shootDistance + 0.1f);

    // Step back into the band: it goes on firing where it stands.
    const Vec3 at = e->object().position();
    // 1.5 beyond the firing distance lies inside the band where a shooter already firing holds its
    // place, though one still running would not stop there.
    putPlayer(at + Vec3(0, 0, e->shootDistance + 1.5f));
    const int before = hits();
    // 75 frames are 1.25 s, which at one shot every half second gives exactly two more hits.
    frames(75);
    EXPECT_LT(glm::distance(flat(e->object().position()), flat(at)), 0.01f);
    EXPECT_EQ(hits(), before + 2);

    // Beyond the band it runs again.
    putPlayer(at + Vec3(0, 0, e->shootDistance + 3.f));
    frames(30);
    EXPECT_GT(glm::distance(flat(e->object().position()), flat(at)), 0.5f);
    EXPECT_TRUE(clipsOf(*e)->isPlaying("Chase"));
}

TEST_F(AnimalShooter, InLineOfFireItFiresOnlyWhileTheRayMeetsThePlayerAndNeverMovesAgain) {
    Enemy* e = shooter(Vec3(0, 1, 0));  // standing in the air: line of fire applies no gravity
    e->shootOnSightDist = 15.f;
    putPlayer(Vec3(0, 0, 10));
    SceneObject* block = wall(Vec3(0, 1, 5));
    // Created switched off, so the same wall can later be put into and taken out of the line of
    // fire without moving anything else.
    block->setActive(false);
    const Vec3 start = e->object().position();

    // 70 frames are about 1.17 s, time for two shots at half a second each and not for a third.
    frames(70);
    EXPECT_TRUE(e->ShootOnSight);
    EXPECT_FALSE(e->Attack);
    EXPECT_EQ(hits(), 2) << "a shot every 0.5 s of firing";
    EXPECT_TRUE(clipsOf(*e)->isPlaying("Shoot"));

    block->setActive(true);
    // Two seconds would be time for four more shots if the wall did not stop the firing.
    frames(120);
    EXPECT_EQ(hits(), 2) << "the wall is in the line of fire";
    block->setActive(false);
    // Just over half a second, so exactly one shot falls due once the view is free again.
    frames(31);
    EXPECT_EQ(hits(), 3);

    putPlayer(Vec3(12, 0, -30));  // far beyond every radius: the mode holds
    frames(120);
    EXPECT_TRUE(e->ShootOnSight);
    EXPECT_FALSE(e->Attack);
    // Three hits so far and two seconds of firing could add about four; asking for three leaves
    // time to turn toward the player's new place.
    EXPECT_GE(hits(), 6);
    EXPECT_EQ(e->object().position(), start);
}

TEST_F(AnimalShooter, WithShootTimeZeroItFiresInEveryFiringFrame) {
    Enemy* e = shooter(Vec3(0, 0, 0));
    e->shootOnSightDist = 15.f;
    e->shootTime = 0.f;
    putPlayer(Vec3(0, 0, 10));
    // Lets the shooter start and settle into firing, so the next 60 frames can be counted exactly.
    // Hits are read from the health bar, which holds 1 / 0.01 = 100 of them, and 10 + 60 stays
    // below that.
    frames(10);
    const int before = hits();
    frames(60);
    EXPECT_EQ(hits(), before + 60);
    engine.time().timeScale = 0.f;  // paused: nobody is shot
    frames(60);
    EXPECT_EQ(hits(), before + 60);
}

TEST_F(AnimalShooter, AWallInFrontOfThePlayerTakesTheShot) {
    Enemy* e = shooter(Vec3(0, 0, 0));
    e->MoveAndShoot = true;
    putPlayer(Vec3(0, 0, 4));
    // The wall's near face is at z 2.85, between the shooter at 0 and the player at 4, and within
    // firing distance, so the shooter fires but hits the wall.
    wall(Vec3(0, 1, 3));
    int flashes = 0;
    // 135 frames are 2.25 s, which holds four half-second shots. As a flash lasts one frame,
    // counting lit frames counts shots.
    for (int f = 0; f < 135; ++f) {
        frames(1);
        if (flash(*e)->enabled()) ++flashes;
    }
    EXPECT_EQ(flashes, 4) << "a shot every 0.5 s, each flashing for its frame";
    EXPECT_TRUE(clipsOf(*e)->isPlaying("Shoot"));
    EXPECT_EQ(hits(), 0);
}

TEST_F(AnimalShooter, TheLargerRadiusDecidesBetweenChaseAndLineOfFire) {
    struct Case {
        float chase, sight;
        bool chases;
    };
    for (const Case& c : {Case{8.f, 15.f, false}, Case{15.f, 8.f, true}}) {
        SCOPED_TRACE(c.chases ? "chase radius larger" : "sight radius larger");
        Enemy* e = shooter(Vec3(-20, 0, -20));
        e->MoveAndShoot = true;
        e->chaseDistance = c.chase;
        e->shootOnSightDist = c.sight;
        // The distance shrinks from 20 to 3.5 in steps of 0.5 if the shooter stands still, so the
        // larger radius, 15, is crossed before the smaller one, 8. The five frames a step let the
        // shooter react before the next.
        for (float z = 0.f; z > -17.f; z -= 0.5f) {  // the player walks up to the shooter
            putPlayer(Vec3(-20, 0, -20 + 20 + z));
            frames(5);
        }
        EXPECT_EQ(e->Attack, c.chases);
        EXPECT_EQ(e->ShootOnSight, !c.chases);
        // Takes this shooter out of play before the next case places another at the same spot.
        e->object().setActive(false);
    }
}

TEST_F(AnimalShooter, ADecoyShooterStandsInItsShootingPoseAndNeverHurts) {
    SceneObject* o = copy("animal_decoy_shooter", Vec3(0, 0, 0));
    auto* e = o->get<EnemyOrg>();
    // Assigned by hand here, as a scene would do it.
    e->playerTarget = Ref<SceneObject>(player());
    putPlayer(Vec3(0, 0, 12));
    frames(1);
    EXPECT_TRUE(o->get<ClipAnimation>()->isPlaying("Chase"));
    // Runs until the decoy is within firing distance, with a limit of ten seconds; the assertions
    // below tell whether it got there.
    for (int f = 0; f < 600 && e->plyDist > e->shootDistance; ++f) frames(1);
    ASSERT_TRUE(e->Attack);
    ASSERT_LE(e->plyDist, e->shootDistance);
    const Vec3 at = flat(o->position());
    // Five seconds in firing range, long enough for an ordinary shooter to have hurt the player
    // several times.
    frames(300);
    EXPECT_LT(glm::distance(flat(o->position()), at), 0.01f);
    EXPECT_TRUE(o->get<ClipAnimation>()->isPlaying("Shoot"));
    EXPECT_EQ(hits(), 0);
}

// ---- enemy bullets ---------------------------------------------------------------------------

struct AnimalEnemyBullet : AnimalField {
    // Builds a bullet without gravity, so it flies straight at the given velocity. The Ref turns
    // false once the object is destroyed, which is how the tests see its end.
    Ref<SceneObject> bullet(const Vec3& at, const Vec3& velocity) {
        SceneObject* b = engine.createObject("EnemyBullet");
        b->setPosition(at);
        b->add<SphereCollider>()->radius = 0.1f;
        auto* body = b->add<RigidBody>();
        body->useGravity = false;
        body->setVelocity(velocity);
        b->add<enemyBullet>();
        return Ref<SceneObject>(b);
    }
    // Counts the log lines that are exactly "Hit". The fixture clears the log before each test, so
    // the count starts at zero.
    int hitLines() const {
        int n = 0;
        for (const auto& l : Log::lines()) n += l == "Hit";
        return n;
    }
};

TEST_F(AnimalEnemyBullet, ABulletThatTouchesNothingIsGoneAfterOneAndAHalfSeconds) {
    Ref<SceneObject> b = bullet(Vec3(0, 20, 0), Vec3(0));
    // 87 frames are 1.45 s and six more make 1.55 s, which brackets the lifetime of 1.5 s from
    // both sides.
    frames(87);
    EXPECT_TRUE(b) << "at 1.45 s";
    frames(6);
    EXPECT_FALSE(b) << "at 1.55 s";
    EXPECT_EQ(hitLines(), 0);
}

TEST_F(AnimalEnemyBullet, OnlyAFinishObjectEndsItEarly) {
    SceneObject* finish = engine.createObject("Goal");
    finish->setTag("Finish");
    finish->setPosition(Vec3(0, 5, 3));
    finish->add<BoxCollider>()->size = Vec3(2, 2, 0.5f);
    SceneObject* rock = engine.createObject("Boulder");
    rock->setPosition(Vec3(10, 5, 3));
    rock->add<BoxCollider>()->size = Vec3(2, 2, 0.5f);
    // At 10 units a second the bullet meets the near face at z 2.75 after about 0.27 s, well
    // within the 40 frames. The two lanes are 10 apart, so neither bullet can reach the other's
    // target.
    Ref<SceneObject> ended = bullet(Vec3(0, 5, 0), Vec3(0, 0, 10));
    Ref<SceneObject> bounced = bullet(Vec3(10, 5, 0), Vec3(0, 0, 10));
    frames(40);
    EXPECT_FALSE(ended);
    EXPECT_EQ(hitLines(), 1);
    EXPECT_TRUE(bounced);
    // Brings the total to 100 frames, about 1.67 s, so the second bullet ends by its lifetime and
    // adds no line.
    frames(60);
    EXPECT_FALSE(bounced);
    EXPECT_EQ(hitLines(), 1);
}

// ---- muzzle aiming ---------------------------------------------------------------------------

TEST_F(AnimalField, AnimalMuzzleKeepsFacingThePlayersChildOneFromWhereItIs) {
    SceneObject* body = engine.createObject("Body");
    body->setPosition(Vec3(2, 0, 2));
    // Tilted as well as turned, so the aim has to be right under a parent that is not upright.
    body->setRotation(eulerDegrees(Vec3(10, 90, 0)));
    SceneObject* muzzle = engine.createObject("Muzzle", body);
    muzzle->setLocalPosition(Vec3(0, 1.5f, 0.5f));
    auto* aim = muzzle->add<MuzzleLookAt>();
    frames(1);
    ASSERT_EQ(aim->lookobj.get(), obj("/Player/Chest"));
    const Vec3 at = muzzle->position();
    for (int step = 0; step < 5; ++step) {
        // Over the five steps the player goes from x -10 to 14 while the body turns from 0 to 160
        // degrees, so neither a fixed direction nor the body's own could pass.
        putPlayer(Vec3(-10.f + 6.f * static_cast<float>(step), 0, 15));
        body->setRotation(eulerDegrees(Vec3(0, 40.f * static_cast<float>(step), 0)));
        frames(1);
        const Vec3 toChest = glm::normalize(obj("/Player/Chest")->position() - muzzle->position());
        // A dot product of 0.9999 allows an error of about 0.8 degrees.
        EXPECT_GT(glm::dot(muzzle->forward(), toChest), 0.9999f) << "step " << step;
        // Back in its first pose the body must carry the muzzle to its first position, which shows
        // that aiming only turns the muzzle and never shifts it.
        body->setRotation(eulerDegrees(Vec3(10, 90, 0)));
        EXPECT_LT(glm::distance(muzzle->position(), at), 1e-4f);
    }
}

} // namespace
} // namespace tg::test
