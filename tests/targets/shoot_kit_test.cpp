// The shooting kit: the gun's shots and zoom, the first-person controller, the action
// camera's slow-motion follow, the published wind and the score display.

#include "ShootRange.h"

#include "platform/kit/ScoreDisplay.h"
#include "platform/kit/ShootingKitManager.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace tg::test {
namespace {

// Drives the shooting kit through whole engine frames: input flags or fields are set, a frame is
// run, and the gun, controller, cameras and time scale are read back. A shot goes from the gun to
// a bullet, whose first frame sets its firing point and direction; if it will hit, the action
// camera's preset takes the view and slows time until the bullet ends or the hold is over. Shots
// therefore need a startFrame() before their flight or the follow can be checked. The mover and
// wind tests build an engine of their own instead of using this rig.
class ShootKit : public ShootRange {
protected:
    SceneObject* shooter() const { return obj("/Shooter"); }
    Gun* gun() const { return shooter()->get<Gun>(); }
    PlayerController* controller() const { return shooter()->get<PlayerController>(); }
    Camera* eye() const { return obj("/Shooter/Eye")->get<Camera>(); }
    // Just sets the input; the shot comes when the gun handles it in the next frame that runs.
    void pressFire() { engine.input().fire = true; }
    /// The follow preset as the game sets it up: at rest 3 m short, slowed, a second's beat.
    ActionPreset* impactView() const {
        ActionPreset* p = follow();
        p->stopShort = 3.f;
        p->impactScale = 0.1f;
        p->holdSeconds = 1.f;
        return p;
    }
};

// ---- the gun ---------------------------------------------------------------------------------

TEST_F(ShootKit, ShootGunFiresTheBulletTemplateFromTheCameraFacingWhereItLooks) {
    frames(1);
    // A target off to the side and above, so a bullet fired along a default axis would fail.
    controller()->lookAt(Vec3(10, 4, 20));
    pressFire();
    frames(1);
    startFrame();  // the bullet's first frame
    SceneObject* b = gun()->lastBullet();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "Brenn_Bullet");
    ASSERT_NE(b->get<Brenn_Bullet>(), nullptr);
    EXPECT_NEAR(glm::distance(b->get<Brenn_Bullet>()->firingPoint(), eye()->object().position()), 0.f, 1e-5f);
    const Vec3 wanted = glm::normalize(Vec3(10, 4, 20) - eye()->object().position());
    // Both vectors have length one, so a dot product of 1 means the same direction.
    EXPECT_NEAR(glm::dot(b->get<Brenn_Bullet>()->firingDirection(), wanted), 1.f, 1e-5f);
    EXPECT_EQ(gun()->shotsFired, 1);
}

TEST_F(ShootKit, ShootGunFiresAlongTheViewSetInTheSameFrame) {
    frames(1);
    // The gun's hook runs before the controller's on this rig.
    controller()->yaw = 90.f;
    controller()->pitch = 10.f;
    pressFire();
    frames(1);
    startFrame();
    ASSERT_NE(gun()->lastBullet(), nullptr);
    const Vec3 d = gun()->lastBullet()->get<Brenn_Bullet>()->firingDirection();
    // Yaw is measured from +z towards +x, and pitch is positive upwards, so the angles are taken
    // back from the direction with atan2(x, z) and asin(y).
    EXPECT_NEAR(glm::degrees(std::atan2(d.x, d.z)), 90.f, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::asin(d.y)), 10.f, 1e-3f);
}

TEST_F(ShootKit, ShootGunFiresFromItsMuzzleWhenItHasOne) {
    SceneObject* muzzle = engine.createObject("Muzzle", shooter());
    // Set to the side and forward of the shooter, so the muzzle and the eye cannot be taken for
    // each other.
    muzzle->setLocalPosition(Vec3(0.2f, 1.4f, 0.6f));
    gun()->muzzle = Ref<SceneObject>(muzzle);
    frames(1);
    pressFire();
    frames(1);
    startFrame();
    ASSERT_NE(gun()->lastBullet(), nullptr);
    const Brenn_Bullet* b = gun()->lastBullet()->get<Brenn_Bullet>();
    EXPECT_NEAR(glm::distance(b->firingPoint(), muzzle->position()), 0.f, 1e-5f);
    EXPECT_NEAR(glm::dot(b->firingDirection(), eye()->object().forward()), 1.f, 1e-5f) << "still along the view";
}

TEST_F(ShootKit, ShootGunKeepsToItsFireRate) {
    // Slow motion would change how much game time the frames below cover, so the action camera is
    // taken out of the test.
    withoutActionCamera();
    // The trigger is pressed again in each of the 60 frames, one second in all. At two shots a
    // second there is room for a shot at the start and one half a second later.
    for (int i = 0; i < 60; ++i) {
        pressFire();
        frames(1);
    }
    EXPECT_EQ(gun()->shotsFired, 2) << "two shots a second";
    std::vector<SceneObject*> live;
    gun()->liveBullets(live);
    EXPECT_EQ(live.size(), 2u);
}

TEST_F(ShootKit, ShootGunDoesNotFireWhileDisabledOrWhileTimeStandsOrWithoutATemplate) {
    gun()->setEnabled(false);
    pressFire();
    frames(1);
    gun()->setEnabled(true);
    // Fire() is called directly here and below, past the input, so the gun's own checks have to
    // refuse. Time is set running again before the template is removed, so that each refusal has a
    // single cause.
    engine.time().timeScale = 0.f;
    gun()->Fire();
    engine.time().timeScale = 1.f;
    gun()->bullet = TemplateRef{};
    gun()->Fire();
    EXPECT_EQ(gun()->shotsFired, 0);
    EXPECT_EQ(countNamed("Brenn_Bullet"), 0);
    EXPECT_TRUE(Log::contains("has no bullet template"));
}

struct ZoomCase {
    const char* name;
    // One zoom step for each frame, in order: 1 goes further in, -1 goes back.
    std::vector<int> inputs;
    bool zooming;
    // Place in the gun's zoom steps; it is expected to be back at 0 outside the scope.
    int index;
    float fov;
};

class ShootZoom : public ShootKit, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ShootZoom, StepsThroughTheScopeAndTheCameraShowsTheStep) {
    const ZoomCase& c = GetParam();
    // 70 differs from each of the scope's steps, so a return to it cannot be mistaken for a step.
    eye()->fieldOfView = 70.f;  // the view outside the scope
    frames(1);
    for (int step : c.inputs) {
        engine.input().zoomStep = step;
        frames(1);
    }
    EXPECT_EQ(gun()->zooming, c.zooming);
    EXPECT_EQ(gun()->zoomIndex, c.index);
    EXPECT_FLOAT_EQ(eye()->fieldOfView, c.fov);
}

// The steps are 60, 30 and 15 degrees at index 0, 1 and 2. BackOne climbs to index 2 and returns
// to 1, so 30. A fourth step in runs off the end and leaves the scope, as does a step back from
// index 0; stepping back while outside changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ShootZoom,
                         ::testing::Values(ZoomCase{"None", {}, false, 0, 70.f}, ZoomCase{"In", {1}, true, 0, 60.f},
                                           ZoomCase{"InTwice", {1, 1}, true, 1, 30.f},
                                           ZoomCase{"Strongest", {1, 1, 1}, true, 2, 15.f},
                                           ZoomCase{"PastTheLastLeaves", {1, 1, 1, 1}, false, 0, 70.f},
                                           ZoomCase{"BackOne", {1, 1, 1, -1}, true, 1, 30.f},
                                           ZoomCase{"OutFromTheFirst", {1, -1}, false, 0, 70.f},
                                           ZoomCase{"OutWhenOut", {-1, -1}, false, 0, 70.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShootKit, ShootZoomFollowsTheIndexTheSliderSetsAndLeavesWithTheGun) {
    eye()->fieldOfView = 70.f;
    // The fields are written directly, without zoom input, so the gun has to apply them to the
    // camera in its frame rather than only when a step is pressed.
    gun()->zooming = true;
    gun()->zoomIndex = 2;  // as the zoom slider sets it
    frames(1);
    EXPECT_FLOAT_EQ(eye()->fieldOfView, 15.f);
    gun()->zooming = false;  // as the level's end takes the view out of the scope
    frames(1);
    EXPECT_FLOAT_EQ(eye()->fieldOfView, 70.f);
    // Called outside the scope, this both enters it and picks step 1, and no frame runs before the
    // check.
    gun()->selectZoom(1);
    EXPECT_FLOAT_EQ(eye()->fieldOfView, 30.f) << "at once";
    // Disabling must restore the outside view itself, since a disabled gun gets no further frame
    // to do it in.
    gun()->setEnabled(false);
    EXPECT_FLOAT_EQ(eye()->fieldOfView, 70.f) << "a gun put away leaves the scope";
}

// ---- the controller --------------------------------------------------------------------------

TEST_F(ShootKit, ShootControllerTurnsWithTheLookInputWithinThePitchLimit) {
    frames(1);
    for (int i = 0; i < 3; ++i) {
        // Look input counts as degrees for the frame: three times (10, 5) gives yaw 30 and pitch
        // 15.
        engine.input().look = Vec2(10, 5);
        frames(1);
    }
    EXPECT_FLOAT_EQ(controller()->yaw, 30.f);
    EXPECT_FLOAT_EQ(controller()->pitch, 15.f);
    const Vec3 f = eye()->object().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 30.f, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), 15.f, 1e-3f);
    // Yaw turns the whole body and pitch tilts just the eye, so the body's forward vector keeps no
    // height.
    EXPECT_NEAR(shooter()->forward().y, 0.f, 1e-6f) << "the body stays upright";

    engine.input().look = Vec2(0, 500);
    frames(1);
    EXPECT_FLOAT_EQ(controller()->pitch, controller()->pitchLimit);
    // Starts from the upper limit, so it has to cross the whole range before it is stopped at the
    // lower one.
    engine.input().look = Vec2(0, -1000);
    frames(1);
    EXPECT_FLOAT_EQ(controller()->pitch, -controller()->pitchLimit);
}

TEST_F(ShootKit, ShootControllerNeitherTurnsNorWalksWhileTimeStands) {
    frames(1);
    // Frames go on running with the scale at zero, so the controller itself has to ignore the
    // input.
    engine.time().timeScale = 0.f;
    const Vec3 at = shooter()->position();
    engine.input().look = Vec2(10, 5);
    engine.input().move = Vec2(0, 1);
    frames(5);
    EXPECT_FLOAT_EQ(controller()->yaw, 0.f);
    EXPECT_EQ(shooter()->position(), at);
}

TEST_F(ShootKit, ShootControllerLooksOnFromWhereTheRigWasTurned) {
    frames(1);
    // Turned behind the controller's back. It must take the 45 degrees up from the rig and add 5,
    // giving 50; going on from its own yaw of 0 would snap the view back to 5.
    shooter()->setRotation(eulerDegrees(Vec3(0, 45, 0)));  // as the level start places the rig
    engine.input().look = Vec2(5, 0);
    frames(1);
    EXPECT_NEAR(controller()->yaw, 50.f, 1e-3f);
}

TEST_F(ShootKit, ShootControllerStunKicksTheViewAndTheKickWearsOff) {
    frames(1);
    controller()->Stun(10.f);
    frames(1);
    const float kicked = controller()->viewPitch();
    // 10 times 0.95 is 9.5. After 120 more frames about 0.02 is left, well below the limit checked
    // further down.
    EXPECT_NEAR(kicked, 9.5f, 1e-4f) << "a twentieth wears off each frame";
    EXPECT_NEAR(glm::degrees(std::asin(eye()->object().forward().y)), kicked, 1e-3f);
    frames(120);
    EXPECT_LT(controller()->viewPitch(), 0.1f);
    // The kick is held apart from the aim, so pitch never moved and the view comes back to where
    // the player was looking.
    EXPECT_FLOAT_EQ(controller()->pitch, 0.f);
}

TEST_F(ShootKit, ShootControllerStunMovesTheScopedViewAsFarAsTheUnzoomedOne) {
    gun()->zoomSteps = {60.f, 15.f, 4.f};
    // Equal to the first zoom step, so entering the scope at step 0 must leave the kick at its
    // full 10 degrees.
    eye()->fieldOfView = 60.f;
    frames(1);
    struct Case {
        bool zooming;
        int step;
        float kick;  // degrees of pitch from a kick of 10
    };
    // The kick shrinks with the field of view: 10 * 15 / 60 = 2.5 degrees, and at 4 degrees about
    // 0.67. The first case has step 2 set but is outside the scope, so the index must not count.
    for (const Case& c : {Case{false, 2, 10.f}, Case{true, 0, 10.f}, Case{true, 1, 2.5f}, Case{true, 2, 10.f * 4.f / 60.f}}) {
        SCOPED_TRACE(std::to_string(c.zooming) + " step " + std::to_string(c.step));
        // Clears what is left of the previous case's kick, which would otherwise add to this one.
        controller()->stunOffset = 0.f;
        gun()->zooming = c.zooming;
        gun()->zoomIndex = c.step;
        // Lets the gun bring the camera to this case's field of view before the kick is scaled by
        // it.
        frames(1);
        controller()->Stun(10.f);
        EXPECT_NEAR(controller()->stunOffset, c.kick, 1e-4f);
    }
}

TEST_F(ShootKit, ShootControllerWalksTheTransformWhereThereIsNoMover) {
    frames(1);
    controller()->yaw = 90.f;
    engine.input().move = Vec2(0, 1);
    frames(60);
    engine.input().move = Vec2(0, 0);
    // With yaw 90 forward is +x, so one second of walking covers walkSpeed along x and leaves z at
    // the starting -5.
    EXPECT_NEAR(shooter()->position().x, controller()->walkSpeed * 1.f, 0.01f);
    EXPECT_NEAR(shooter()->position().z, -5.f, 1e-3f);
}

TEST(ShootKitMover, ShootControllerWalksWithTheCharacterMoverAndStaysOnTheGround) {
    // The echo setting is shared by the whole program, so it is switched back on at the end of the
    // test.
    Log::setEcho(false);
    Engine engine{EngineConfig{}};
    engine.newEmptyScene("walk");
    SceneObject* ground = engine.createObject("Ground");
    // The box is 1 m thick, so its top lies at y = 0, the height the rig has to settle at.
    ground->setPosition(Vec3(0, -0.5f, 0));
    ground->add<BoxCollider>()->size = Vec3(100, 1, 100);
    SceneObject* wall = engine.createObject("Wall");
    wall->setPosition(Vec3(0, 1, 3));
    wall->add<BoxCollider>()->size = Vec3(10, 2, 0.5f);
    SceneObject* rig = engine.createObject("Rig");
    rig->setPosition(Vec3(0, 0.5f, 0));
    auto* mover = rig->add<CharacterMover>();
    mover->radius = 0.4f;
    mover->height = 1.8f;
    // Half of the height, which puts the foot of the capsule at the rig's origin; a rig standing
    // on the ground then has y = 0.
    mover->center = Vec3(0, 0.9f, 0);
    auto* pc = rig->add<PlayerController>();
    // One second for the rig to fall the half metre it starts above the ground, before any
    // walking.
    for (int i = 0; i < 60; ++i) engine.runFrame(1.f / 60.f);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(rig->position().y, 0.f, 0.05f) << "it fell onto the ground";

    engine.input().move = Vec2(1, 0);  // right, with yaw 0: +x
    for (int i = 0; i < 60; ++i) engine.runFrame(1.f / 60.f);
    EXPECT_NEAR(rig->position().x, pc->walkSpeed, 0.1f);
    engine.input().move = Vec2(0, 1);
    for (int i = 0; i < 120; ++i) engine.runFrame(1.f / 60.f);
    // The wall's near face is at z = 2.75 and the mover's radius is 0.4, so it should stop near
    // 2.35. The bound of 2.4 leaves 5 cm for contact tolerance.
    EXPECT_LT(rig->position().z, 3.f - 0.25f - 0.35f) << "the wall stopped it";
    EXPECT_TRUE(mover->isGrounded());
    Log::setEcho(true);
}

// ---- the action camera ------------------------------------------------------------------------

TEST_F(ShootKit, ShootActionCameraHandsItsPresetsOutInTurn) {
    auto* cam = obj("/ActionCam")->get<ActionCamera>();
    ActionPreset* headCam = obj("/ActionCam/HeadCam")->get<ActionPreset>();
    EXPECT_EQ(cam->presetForShot(), follow()) << "the listed preset only";
    EXPECT_EQ(cam->presetForShot(), follow());
    // An empty list does not mean no preset: the choice widens to all those below the camera, and
    // the third call wraps round to the first.
    cam->presets.clear();  // then every preset below it, in tree order
    EXPECT_EQ(cam->presetForShot(), follow());
    EXPECT_EQ(cam->presetForShot(), headCam);
    EXPECT_EQ(cam->presetForShot(), follow());
    // Disabled presets are passed over; with none left the answer is null, which a caller has to
    // expect.
    follow()->setEnabled(false);
    headCam->setEnabled(false);
    EXPECT_EQ(cam->presetForShot(), nullptr);
}

TEST_F(ShootKit, ShootActionCameraFollowsAShotThatWillHitInSlowMotionUntilTheBulletEnds) {
    frames(1);
    Camera* view = obj("/ActionCam")->get<Camera>();
    EXPECT_FALSE(view->enabled());
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 80));
    Brenn_Bullet* b = shoot(Vec3(0, 1, 0));
    // The preset is told of the shot inside shoot(), but it starts to follow only after the
    // bullet's first frame.
    EXPECT_EQ(follow()->notices().shots, 1);
    EXPECT_EQ(follow()->bullet(), &b->object());
    startFrame();
    EXPECT_TRUE(follow()->following());
    EXPECT_FLOAT_EQ(timeScale(), follow()->slowMotionScale);
    EXPECT_TRUE(view->enabled());
    EXPECT_EQ(view->depth, 100);
    // The action camera takes over by its depth of 100; the player's eye is not switched off and
    // becomes the main camera again when this one is disabled.
    EXPECT_EQ(Camera::main(engine), view);

    steps(2);
    EXPECT_LT(glm::distance(view->object().position(), b->object().position()), 2.f) << "the view rides behind the bullet";
    EXPECT_NEAR(glm::dot(view->object().forward(), Vec3(0, 0, 1)), 1.f, 0.01f);
    steps(6);
    ASSERT_EQ(stag->hits, 1);
    // The end of the bullet is what lets go here: time scale and view are both back without any
    // wait.
    EXPECT_EQ(follow()->notices().bulletEnds, 1);
    EXPECT_FALSE(follow()->following());
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(view->enabled());
    EXPECT_EQ(Camera::main(engine), eye());
}

TEST_F(ShootKit, ShootActionCameraStopsShortOfTheImpactHoldsOnItThenCutsBack) {
    ActionPreset* p = impactView();
    frames(1);
    Camera* view = obj("/ActionCam")->get<Camera>();
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 80));
    Brenn_Bullet* b = shoot(Vec3(0, 1, 0));
    startFrame();
    ASSERT_TRUE(p->following());
    // The target's centre is at 80 m and its near face a quarter of a metre closer, at 79.75, so
    // the view should rest at about z = 76.75.
    const float face = 80.f - 0.25f;  // where the bullet meets the box
    float nearest = 1e9f;
    bool slowedForImpact = false;
    Ref<SceneObject> bullet(&b->object());
    // Run frame by frame, because the closest approach and the slowest time have to be caught
    // while the bullet is still flying. The guard is wide since slowed time stretches the flight
    // over many frames.
    for (int guard = 0; guard < 4000 && stag->hits == 0; ++guard) {
        engine.runFrame(1.f / 60.f);
        nearest = std::min(nearest, face - view->object().position().z);
        // The exact comparison works because the scale is set from the same 0.1f that impactView()
        // stored.
        slowedForImpact = slowedForImpact || (p->stopped() && timeScale() == 0.1f);
    }
    ASSERT_EQ(stag->hits, 1);
    EXPECT_GE(nearest, 3.f - 0.01f) << "the view never comes nearer than its stop";
    EXPECT_LT(nearest, 3.3f) << "but it does come to rest there";
    EXPECT_TRUE(slowedForImpact);
    EXPECT_GT(glm::dot(view->object().forward(), Vec3(0, 0, 1)), 0.99f) << "looking at the impact";

    // The bullet has ended; the view stays where it is, slowed, for its beat.
    ASSERT_TRUE(p->holding());
    const Vec3 held = view->object().position();
    // 50 frames are 0.83 s and the beat lasts 1 s, so the view must still hold; 12 more make 1.03
    // s. The beat runs on real time: at a scale of 0.1 a second of game time would take 600
    // frames.
    frames(50);
    EXPECT_TRUE(p->following());
    EXPECT_EQ(Camera::main(engine), view);
    EXPECT_EQ(view->object().position(), held);
    EXPECT_FLOAT_EQ(timeScale(), 0.1f);
    frames(12);
    EXPECT_FALSE(p->following()) << "one real second";
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_EQ(Camera::main(engine), eye());
}

TEST_F(ShootKit, ShootActionCameraHoldGivesWayToAStopAndToTheNextShot) {
    ActionPreset* p = impactView();
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 40));
    shoot(Vec3(0, 1, 0));
    startFrame();
    for (int guard = 0; guard < 4000 && !p->holding(); ++guard) engine.runFrame(1.f / 60.f);
    ASSERT_TRUE(p->holding());
    ASSERT_EQ(stag->hits, 1);
    // A game over in the middle of the beat: its stopped time stands when the view cuts back.
    engine.time().timeScale = 0.f;
    // 70 frames are about 1.17 s, longer than the beat, which must run out even though game time
    // is stopped.
    frames(70);
    EXPECT_FALSE(p->following());
    // The preset gives back normal time only if the scale is still the one it set, so the zero
    // stays.
    EXPECT_FLOAT_EQ(timeScale(), 0.f);
    // Sets time running by hand, because the second shot could not fly otherwise.
    engine.time().timeScale = 1.f;

    shoot(Vec3(0, 1, 0));
    startFrame();
    for (int guard = 0; guard < 4000 && !p->holding(); ++guard) engine.runFrame(1.f / 60.f);
    ASSERT_TRUE(p->holding());
    // No frame runs before the checks, so the preset has to drop the hold and take the new bullet
    // within the call.
    Brenn_Bullet* next = shoot(Vec3(0, 1, 0));  // the next shot takes the view over at once
    EXPECT_FALSE(p->holding());
    EXPECT_EQ(p->bullet(), &next->object());
}

TEST_F(ShootKit, ShootActionCameraLeavesAMissAlone) {
    // Fired straight up, where no target stands, so there is no hit to foresee and nothing to
    // follow.
    shoot(Vec3(0, 1, 0), Vec3(0, 1, 0));
    steps(5);
    EXPECT_FALSE(follow()->following());
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(ShootKit, ShootActionCameraLetsGoOfABulletThatVanishesWithoutAnEnd) {
    // Raised so far that the time limit cannot be what ends the follow.
    follow()->maxFollowSeconds = 1000.f;
    CountingReceiver* stag = target("Stag", Vec3(0, 1, 1500));
    Brenn_Bullet* b = shoot(Vec3(0, 1, 0));
    startFrame();
    ASSERT_TRUE(follow()->following());
    // The hit was foreseen at the bullet's first frame. With the target gone the bullet flies on
    // until it is removed, and no end is reported to the preset.
    stag->object().setActive(false);  // it was seen, but is not there when the bullet arrives
    Ref<SceneObject> bullet(&b->object());
    while (bullet) engine.runFrame(0.02f);
    // One more frame for the preset to see that its bullet no longer exists.
    frames(1);
    EXPECT_FALSE(follow()->following());
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(ShootKit, ShootActionCameraGivesUpAfterItsLongestFollow) {
    target("Stag", Vec3(0, 1, 1500))->object().setActive(false);
    // Far enough away that the bullet is still in slowed flight when the limit is reached.
    target("Decoy", Vec3(0, 1, 1400));
    SceneObject* decoy = findNamed("Decoy");
    shoot(Vec3(0, 1, 0));
    startFrame();
    ASSERT_TRUE(follow()->following());
    // Removed once the follow has begun, so a hit cannot end the follow before the time limit
    // does.
    decoy->setActive(false);
    // Three seconds and then two more put the limit of four between the checks. Slow motion does
    // not stretch it, as it is counted in real time.
    for (int i = 0; i < 60 * 3; ++i) engine.runFrame(1.f / 60.f);
    EXPECT_TRUE(follow()->following());
    for (int i = 0; i < 60 * 2; ++i) engine.runFrame(1.f / 60.f);
    EXPECT_FALSE(follow()->following()) << "4 real seconds";
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(ShootKit, ShootActionCameraNeverOverridesATimeScaleSetBySomeoneElse) {
    target("Stag", Vec3(0, 1, 80));
    shoot(Vec3(0, 1, 0));
    startFrame();
    ASSERT_FLOAT_EQ(timeScale(), follow()->slowMotionScale);
    engine.time().timeScale = 0.f;  // paused in slow motion
    obj("/ActionCam")->setActive(false);  // the pause menu hides the action camera
    // Hiding the camera ends the follow at once, with no frame run. Putting the scale back to 1
    // here would break the pause, so a scale that is no longer the preset's own is left alone.
    EXPECT_FALSE(follow()->following());
    EXPECT_FLOAT_EQ(timeScale(), 0.f);
}

// ---- wind and score --------------------------------------------------------------------------

TEST(ShootKitWind, ShootManagerPublishesAnActiveWindHolderAtSceneStartAndNothingElse) {
    Log::setEcho(false);
    Engine engine{EngineConfig{}};
    engine.newEmptyScene("wind");
    SceneObject* off = engine.createObject("Calm");
    off->setActive(false);
    // Its speed differs from the active holder's, so the check further down also shows which of
    // the two was published.
    off->add<Brenn_Environment>()->WindSpeed = Vec3(9, 0, 0);
    engine.createObject("Kit")->add<ShootingKitManager>();
    EXPECT_EQ(ShootingKitManager::wind(), nullptr) << "an inactive holder is not published";

    SceneObject* on = engine.createObject("Breeze");
    on->add<Brenn_Environment>()->WindSpeed = Vec3(0, 0, 2);
    // The new holder came after the manager, so the search is run again by hand.
    ShootingKitManager::publishWind(engine);
    ASSERT_NE(ShootingKitManager::wind(), nullptr);
    EXPECT_EQ(ShootingKitManager::wind()->windSpeed(), Vec3(0, 0, 2));

    engine.destroy(on);
    // Destruction takes a frame to go through; after it the published wind must read as null and
    // not as a dangling pointer.
    engine.runFrame(0.02f);
    EXPECT_EQ(ShootingKitManager::wind(), nullptr) << "a destroyed holder reads as none";
    Log::setEcho(true);
}

TEST_F(ShootKit, ShootScoreDisplayAddsPointsWithTheDistance) {
    SceneObject* score = obj("/Score");
    auto* total = engine.createObject("Total", score)->add<Text>();
    auto* range = engine.createObject("Range", score)->add<Text>();
    auto* display = score->get<ScoreDisplay>();
    display->scoreText = Ref<Text>(total);
    display->distanceText = Ref<Text>(range);
    // No frame is run in this test, so AddScore has to write both texts itself.
    display->AddScore(50, 123.4f);
    display->AddScore(10, 80.6f);
    EXPECT_EQ(display->score, 60);
    EXPECT_EQ(display->entries, 2);
    EXPECT_EQ(total->text, "60");
    // The distance is that of the last entry, not a sum, and is rounded to whole metres: 80.6
    // shows as 81.
    EXPECT_EQ(range->text, "81 m");
}

} // namespace
} // namespace tg::test
