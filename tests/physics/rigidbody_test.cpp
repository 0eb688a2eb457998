// Rigid bodies: gravity, drag, forces, kinematic bodies and the pose they give their objects.

#include "physics/PhysicsFixture.h"

#include <cmath>

namespace tg::test {
namespace {

// Runs rigid bodies for a known number of 0.02 second steps and compares speed and position with
// the same integration worked out by hand. Bodies mostly start without a collider, so nothing but
// gravity, drag and the forces given to them acts; colliders are added where contact or a ray
// matters. The settings are plain fields written before the steps, while speeds and forces go
// through methods that can refuse a value. Results are read back both from the body and from its
// object, as the body has to carry the object along.
struct PhysicsRigidBody : PhysicsFixture {
    RigidBody* body(const std::string& name, const Vec3& pos, bool gravity = true) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(pos);
        auto* b = o->add<RigidBody>();
        b->useGravity = gravity;
        return b;
    }
};

TEST_F(PhysicsRigidBody, FreeFallFollowsTheStepwiseIntegration) {
    RigidBody* b = body("stone", Vec3(0, 100, 0));
    const int n = 10;
    steps(n);
    // Velocity first, then position, each fixed step.
    const float dt = 0.02f, g = 9.81f;
    // After 10 steps the speed is 9.81 * 0.02 * 10 = 1.962.
    EXPECT_NEAR(b->velocity().y, -g * dt * n, 1e-4f);
    // Step k moves by g * dt * dt * k, and 1 + 2 + ... + 10 = 55, which makes a drop of about
    // 0.216. The textbook half g t squared would give 0.196, well outside the tolerance.
    EXPECT_NEAR(b->object().position().y, 100.f - g * dt * dt * n * (n + 1) / 2.f, 1e-4f);
    EXPECT_NEAR(b->object().position().x, 0.f, 1e-6f);
}

TEST_F(PhysicsRigidBody, WorldGravityCanBeChangedAndIsIgnoredWithoutUseGravity) {
    RigidBody* floating = body("balloon", Vec3(0, 10, 0), false);
    RigidBody* falling = body("stone", Vec3(5, 10, 0));
    world().setGravity(Vec3(1, 0, 0));
    EXPECT_EQ(world().gravity(), Vec3(1, 0, 0));
    // Fifty steps are one second, so a pull of 1 along x gives a speed of 1. Gravity was replaced
    // before the first step, so no fall along y may show.
    steps(50);
    // Compared exactly: a body that nothing acts on must not drift even by rounding.
    EXPECT_EQ(floating->object().position(), Vec3(0, 10, 0));
    EXPECT_NEAR(falling->velocity().x, 1.f, 1e-4f);
    EXPECT_NEAR(falling->object().position().y, 10.f, 1e-5f);
}

TEST_F(PhysicsRigidBody, DragDampsByOneOverOnePlusDragTimesStep) {
    struct Case {
        float drag;
        int steps;
    };
    for (const Case k : {Case{0.f, 10}, Case{1.f, 10}, Case{5.f, 25}}) {
        SCOPED_TRACE(k.drag);
        // A fresh scene for each case keeps the earlier bodies out of the way.
        engine.newEmptyScene("again");
        RigidBody* b = body("dart", Vec3(0), false);
        b->drag = k.drag;
        b->setVelocity(Vec3(10, 0, 0));
        float expectV = 10.f, expectX = 0.f;
        // The order matters: damp first, then move with the damped speed. With drag 5 each step
        // divides by 1.1, so the first moves by 10 / 1.1 * 0.02 = 0.182 and not by 0.2.
        for (int i = 0; i < k.steps; ++i) {
            expectV /= 1.f + k.drag * 0.02f;
            expectX += expectV * 0.02f;
        }
        steps(k.steps);
        EXPECT_NEAR(b->velocity().x, expectV, 1e-4f);
        EXPECT_NEAR(b->object().position().x, expectX, 1e-4f);
    }
}

TEST_F(PhysicsRigidBody, DragSlowsAFallingBody) {
    RigidBody* plain = body("plain", Vec3(0, 100, 0));
    RigidBody* dragged = body("dragged", Vec3(5, 100, 0));
    dragged->drag = 2.f;
    // In four seconds the free body reaches about 39.2. The dragged one settles at 9.81 / 2 = 4.9,
    // where drag takes away in a step what gravity adds.
    steps(200);
    EXPECT_LT(std::fabs(dragged->velocity().y), std::fabs(plain->velocity().y) * 0.3f);
    EXPECT_NEAR(dragged->velocity().y, -9.81f / 2.f, 0.2f) << "close to its terminal speed g / drag";
    EXPECT_GT(dragged->object().position().y, plain->object().position().y);
}

TEST_F(PhysicsRigidBody, ForcesActOverOneStepAndImpulsesAtOnce) {
    RigidBody* b = body("crate", Vec3(0), false);
    b->mass = 2.f;
    b->addForce(Vec3(4, 0, 0));
    EXPECT_EQ(b->velocity(), Vec3(0)) << "a force waits for the step";
    steps(1);
    // Force over mass times the step: 4 / 2 * 0.02 = 0.04.
    EXPECT_NEAR(b->velocity().x, 4.f / 2.f * 0.02f, 1e-6f);
    steps(3);
    EXPECT_NEAR(b->velocity().x, 0.04f, 1e-6f) << "and is spent by it";
    b->addForce(Vec3(0, 2, 0), ForceMode::Impulse);
    // An impulse is divided by the mass, 2 / 2 = 1, and shows before any step has run.
    EXPECT_NEAR(b->velocity().y, 1.f, 1e-6f);
    b->addForce(Vec3(0, 0, 3), ForceMode::VelocityChange);
    b->addForce(Vec3(0, 0, 50), ForceMode::Acceleration);
    steps(1);
    // Neither of these modes divides by the mass of 2: 3 at once plus 50 * 0.02 = 1 over the step
    // makes 4.
    EXPECT_NEAR(b->velocity().z, 3.f + 50.f * 0.02f, 1e-5f);
}

TEST_F(PhysicsRigidBody, BodyDrivesItsObjectAndFollowsATeleport) {
    RigidBody* b = body("ball", Vec3(0), false);
    b->object().add<SphereCollider>()->radius = 0.5f;
    b->setVelocity(Vec3(0, 0, 5));
    steps(10);
    EXPECT_NEAR(b->object().position().z, 1.f, 1e-4f);
    // The teleport also puts z back to 0, so the 1 found below is new travel: 10 steps at speed 5.
    b->object().setPosition(Vec3(20, 0, 0));
    steps(10);
    EXPECT_NEAR(b->object().position().x, 20.f, 1e-4f);
    EXPECT_NEAR(b->object().position().z, 1.f, 1e-4f) << "the teleport kept the speed";
    RayHit hit;
    // Aims at the place reached after the teleport, which shows that the collider went there along
    // with the object.
    ASSERT_TRUE(world().raycast(Vec3(20, 10, 1), Vec3(0, -1, 0), 20.f, hit));
    EXPECT_EQ(hit.object, &b->object());
}

TEST_F(PhysicsRigidBody, SpinTurnsTheObjectAndAngularDragSlowsIt) {
    RigidBody* b = body("top", Vec3(0), false);
    b->object().add<BoxCollider>();
    b->angularDrag = 0.f;
    b->setAngularVelocity(Vec3(0, glm::pi<float>(), 0));  // half a turn per second
    // Half a second at this rate is a quarter turn, which carries forward from +z to +x.
    steps(25);
    EXPECT_NEAR(angleBetween(b->object().forward(), Vec3(1, 0, 0)), 0.f, 1.f);
    b->angularDrag = 10.f;
    steps(50);
    EXPECT_LT(glm::length(b->angularVelocity()), 0.05f);
}

TEST_F(PhysicsRigidBody, AFallingBodyLandsOnTheTerrain) {
    SceneObject* ground = engine.createObject("ground");
    ground->setPosition(Vec3(-50, 2, -50));
    auto* t = ground->add<Terrain>();
    t->size = Vec3(100, 15, 100);
    t->resolution = 101;
    // The flat spot is given in the terrain's own coordinates; with the corner at (-50, 2, -50),
    // its (50, 50) is the world's origin, right below the crate.
    t->flats = {Vec4(50, 50, 10, 5)};  // the middle is flat at height 5 (7 in the world)
    t->generate();
    ground->add<TerrainCollider>();
    SceneObject* crate = box("crate", Vec3(0, 20, 0), Vec3(1));
    crate->add<RigidBody>();
    auto* log = crate->add<NoticeLog>();
    steps(200);
    EXPECT_NEAR(t->heightAt(0, 0), 7.f, 1e-5f);
    // Ground at 7 plus half of the crate's height.
    EXPECT_NEAR(crate->position().y, 7.5f, 0.02f);
    EXPECT_LT(glm::length(crate->get<RigidBody>()->velocity()), 0.05f);
    // The crate rests for many steps after landing, yet the contact is noted once, when it begins.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"contact ground"}));
}

TEST_F(PhysicsRigidBody, KinematicBodiesPushDynamicOnesAndAreNotPushedBack) {
    floor();
    SceneObject* pusher = box("pusher", Vec3(-3, 0.5f, 0), Vec3(1));
    pusher->add<RigidBody>()->isKinematic = true;
    SceneObject* crate = box("crate", Vec3(0, 0.5f, 0), Vec3(1));
    crate->add<RigidBody>();
    // Lets the crate come to rest on the floor before it is pushed.
    steps(10);
    for (int i = 0; i < 60; ++i) {
        // 0.05 in each 0.02 second step is a speed of 2.5, and 60 steps cover 3 units, from -3 to
        // 0. The pusher's front face then stands at 0.5, which puts the crate's centre near 1.
        pusher->translate(Vec3(0.05f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(pusher->position().x, 0.f, 1e-4f);
    // A kinematic body does not fall and is not lifted by what it pushes, so its height stays as
    // set.
    EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f);
    EXPECT_GT(crate->position().x, 0.9f) << "shoved ahead of the pusher";
    EXPECT_GT(pusher->get<RigidBody>()->velocity().x, 2.f) << "a kinematic body reports the speed it was moved at";
}

TEST_F(PhysicsRigidBody, BadValuesAreRefusedWithALine) {
    RigidBody* b = body("b", Vec3(0), false);
    b->setVelocity(Vec3(NAN, 0, 0));
    b->addForce(Vec3(INFINITY, 0, 0));
    EXPECT_EQ(b->velocity(), Vec3(0));
    EXPECT_TRUE(Log::contains("velocity refused"));
    EXPECT_TRUE(Log::contains("force refused"));
    // The mass is a plain field and takes the bad value, so the complaint is looked for after the
    // steps.
    b->mass = -3.f;
    b->useGravity = true;
    steps(5);
    EXPECT_TRUE(Log::contains("mass must be positive"));
    EXPECT_LT(b->velocity().y, 0.f) << "it still falls, with a mass of 1";
}

} // namespace
} // namespace tg::test
