// The script runner's aim, fire and zoom: the player's own way to shoot, as scripts and the
// bot use it.

#include "ShootRange.h"

#include "app/core/ScriptRunner.h"
#include "platform/render/Camera.h"

#include <sstream>

namespace tg::test {
namespace {

class ShootScript : public ShootRange {
protected:
    // Declared before the runner, which holds on to it, so it is built first and destroyed last.
    std::ostringstream out;
    ScriptRunner runner{engine, 60.f, {}, out};
    // Returns 0 when the script ran through and 2 when a command was refused, with the reason in
    // the output.
    int run(const std::string& text) { return runner.runText(text, "test.txt"); }
    Camera* eye() const { return obj("/Shooter/Eye")->get<Camera>(); }
    Gun* gun() const { return obj("/Shooter")->get<Gun>(); }
};

TEST_F(ShootScript, AimTurnsTheViewInTheNextFrameToTheMiddleOfTheTargetsColliders) {
    SceneObject* stag = engine.createObject("Stag");
    stag->setPosition(Vec3(6, 0, 20));  // the animal's root stands on the ground
    box("Body", Vec3(6, 1, 20), Vec3(1, 1, 2), "Untagged", stag);
    box("Head", Vec3(6, 2, 21), Vec3(0.4f, 0.4f, 0.4f), "Untagged", stag);
    PlayerController* pc = obj("/Shooter")->get<PlayerController>();
    ASSERT_EQ(run("frames 1\n"), 0) << out.str();
    const float yawBefore = pc->yaw;
    ASSERT_EQ(run("aim /Stag\n"), 0) << out.str();
    EXPECT_EQ(pc->yaw, yawBefore) << "aiming is the player's input: it turns the view when the frame runs";
    ASSERT_EQ(run("frames 1\n"), 0) << out.str();
    // The middle of the box around both colliders, not the average of their centres. Body spans y
    // 0.5 to 1.5 and z 19 to 21, Head y 1.8 to 2.2 and z 20.8 to 21.2, which gives (6, 1.35,
    // 20.1).
    const Vec3 middle(6, (0.5f + 2.2f) / 2.f, (19.f + 21.2f) / 2.f);
    const Vec3 wanted = glm::normalize(middle - eye()->object().position());
    // The dot product of two unit vectors is 1 only when they point the same way, so this covers
    // yaw and pitch together.
    EXPECT_NEAR(glm::dot(eye()->object().forward(), wanted), 1.f, 1e-5f);
    EXPECT_GT(pc->yaw, 0.f);
    EXPECT_LT(pc->pitch, 0.f) << "the middle is below the eye";
}

TEST_F(ShootScript, AimAtAnObjectWithoutCollidersLooksAtItsPosition) {
    SceneObject* post = engine.createObject("Post");
    post->setPosition(Vec3(-10, 1.6f, -5));
    ASSERT_EQ(run("frames 1\naim /Post\nframes 1\n"), 0) << out.str();
    // Straight along negative x is right only while the eye is at height 1.6 and z -5, level with
    // the post.
    EXPECT_NEAR(glm::dot(eye()->object().forward(), Vec3(-1, 0, 0)), 1.f, 1e-5f);
}

TEST_F(ShootScript, FirePressesFireInTheNextFrameOnly) {
    withoutActionCamera();
    ASSERT_EQ(run("frames 1\nfire\n"), 0) << out.str();
    EXPECT_EQ(gun()->shotsFired, 0);
    ASSERT_EQ(run("frames 1\n"), 0);
    EXPECT_EQ(gun()->shotsFired, 1);
    // Further frames would let a press that was never released fire again.
    ASSERT_EQ(run("seconds 2\n"), 0);
    EXPECT_EQ(gun()->shotsFired, 1) << "one press, one shot";
}

TEST_F(ShootScript, ZoomSelectsAStepOfTheScopeAndRefusesOneItDoesNotHave) {
    ASSERT_EQ(run("frames 1\nzoom 1\nframes 1\n"), 0) << out.str();
    EXPECT_TRUE(gun()->zooming);
    EXPECT_EQ(gun()->zoomIndex, 1);
    EXPECT_FLOAT_EQ(eye()->fieldOfView, 30.f);
    // Step 3 is past the last one, 2. The command must be refused before it changes anything, so
    // the index is still 1 afterwards.
    EXPECT_EQ(run("zoom 3\n"), 2);
    EXPECT_NE(out.str().find("zoom takes a step from 0 to 2, got 3"), std::string::npos) << out.str();
    EXPECT_EQ(gun()->zoomIndex, 1);
}

TEST_F(ShootScript, WithoutAnActivePlayerThereIsNoOneToAimWith) {
    obj("/Shooter")->setActive(false);
    for (const char* line : {"aim /Level\n", "fire\n", "zoom 1\n"}) {
        // Emptied for each command, so that the message of an earlier one cannot satisfy the
        // check.
        out.str("");
        EXPECT_EQ(run(line), 2) << line;
        EXPECT_NE(out.str().find("there is no player to aim with"), std::string::npos) << out.str();
    }
    // The refused fire command must not leave a press behind in the input.
    EXPECT_FALSE(engine.input().fire);
}

} // namespace
} // namespace tg::test
