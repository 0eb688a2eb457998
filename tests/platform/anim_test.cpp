// Clips that move objects: keys and their blends, cross-fades and queues, the frame's
// animation phase (rays of the frame meet the pose of the frame), the state-machine animator,
// clip files, and scene data that names what is not there.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace tg::test {

/// Casts rays straight down at where a clip has put its target this frame, and at where it
/// stood the frame before, from the frame hook and from every physics step.
class AnimRayProbe : public Component {
public:
    float speed = 10.f;  // how fast the clip slides the target along x
    int frameHits = 0, frameMissesOfLastPose = 0, stepHits = 0, steps = 0, frames = 0;
    // The ray runs from y 5 down to y -5, so it crosses a target sliding along x at height 0. It
    // does not check which collider was hit, so nothing else may stand in its way.
    bool hitAt(float x) const {
        RayHit hit;
        return engine().physics().raycast(Vec3(x, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), 10.f, hit);
    }
    void onPhysicsStep() override {
        ++steps;
        // Uses the frame's time, not a time of its own for each step: all steps of one frame look
        // for the target at the same x.
        if (hitAt(speed * float(engine().time().time))) ++stepHits;
    }
    void onFrame() override {
        ++frames;
        const float now = speed * float(engine().time().time);
        if (hitAt(now)) ++frameHits;
        // Steps back by one frame's travel, 1 unit at speed 10 and 0.1 s. The target must be
        // narrower than that travel, or its present pose would still be hit here.
        if (!hitAt(now - speed * engine().time().deltaTime)) ++frameMissesOfLastPose;
    }
};
TG_COMPONENT(AnimRayProbe) {}

namespace {

AnimClip clipFrom(const char* text) { return readClip(nlohmann::json::parse(text)); }

// Gives each test an empty scene and a three-level rig. Tests set clips on the rig and advance
// time with frames(), then read the children's local transforms to see what was written.
struct AnimTest : ::testing::Test {
    Engine engine{EngineConfig{std::string(TG_TEST_SCENES_DIR) + "/anim", {}, 1}};
    SceneObject* rig = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* hand = nullptr;

    void SetUp() override {
        // Echo is a setting shared beyond this fixture, so TearDown turns it back on for the tests
        // that follow.
        Log::setEcho(false);
        Log::clear();
        engine.newEmptyScene("anim");
    }
    void TearDown() override { Log::setEcho(true); }

    /// Rig / Arm / Hand, with a clip animation on the rig holding `clips`.
    ClipAnimation* makeRig(std::vector<AnimClip> clips) {
        rig = engine.createObject("Rig");
        arm = engine.createObject("Arm", rig);
        hand = engine.createObject("Hand", arm);
        // This offset is part of the hand's rest pose, which stands in wherever a clip has no
        // track for it.
        hand->setLocalPosition(Vec3(0, 0, 1));
        auto* a = rig->add<ClipAnimation>();
        a->clips = std::move(clips);
        return a;
    }
    // With the default dt, ten frames make one second, and the expected values below are worked
    // out from that.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    static float yawOf(const SceneObject& o) { return toEulerDegrees(o.localRotation()).y; }
};

// Arm: x 0 then 10 (one clip each), Arm/Hand turned 90 degrees about Y by the first only.
const char* kLeft = R"({"name": "Left", "length": 1, "tracks": [
    {"path": "Arm", "position": [[0, 0, 0, 0]]}, {"path": "Arm/Hand", "rotation": [[0, 0, 90, 0]]}]})";
// A single key holds its value for the whole clip, so in a fade the arm's x shows the weights
// directly: 5 means half of Left's 0 and half of Right's 10.
const char* kRight = R"({"name": "Right", "length": 1, "tracks": [{"path": "Arm", "position": [[0, 10, 0, 0]]}]})";

TEST_F(AnimTest, KeysBlendLinearSmoothOrStepOnToTheNext) {
    // Smooth follows 3t² - 2t³: at t 0.25 that is 0.1875 - 0.03125 = 0.15625, and times 10 it
    // gives 1.5625. Step keeps the first key's value until the next key's time.
    const struct {
        const char* blend;
        float at25, at75;
    } cases[] = {{"linear", 2.5f, 7.5f}, {"smooth", 1.5625f, 8.4375f}, {"step", 0.f, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        // The blend is named on the key that starts a span. The last key needs none, as nothing
        // follows it.
        const std::string text = std::string(R"({"name": "Slide", "length": 1, "tracks": [{"path": "Arm",
            "position": [[0, 0, 0, 0, ")") + c.blend + R"("], [1, 10, 0, 0]]}]})";
        const AnimClip clip = clipFrom(text.c_str());
        const auto& keys = (*clip.tracks)[0].position;
        EXPECT_NEAR(sampleKeys(keys, 0.25f).x, c.at25, 1e-4f);
        EXPECT_NEAR(sampleKeys(keys, 0.75f).x, c.at75, 1e-4f);
        EXPECT_NEAR(sampleKeys(keys, -1.f).x, 0.f, 1e-6f) << "before the first key: the first value";
        EXPECT_NEAR(sampleKeys(keys, 5.f).x, 10.f, 1e-6f) << "after the last key: the last value";
    }
    // Rotations in degrees, half way between 0 and 90 about Y.
    const AnimClip turn = clipFrom(R"({"name": "Turn", "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}]})");
    EXPECT_NEAR(toEulerDegrees(sampleKeys((*turn.tracks)[0].rotation, 0.5f)).y, 45.f, 0.01f);
}

TEST_F(AnimTest, ACrossFadeMixesBothClipsAndAClipThatDoesNotMoveAnObjectGivesItsRest) {
    ClipAnimation* a = makeRig({clipFrom(kLeft), clipFrom(kRight)});
    a->play("Left");
    frames(1);
    EXPECT_NEAR(arm->localPosition().x, 0.f, 1e-5f);
    EXPECT_NEAR(yawOf(*hand), 90.f, 0.01f);
    a->crossFade("Right", 1.f);
    // Five frames are 0.5 s of a 1 s fade, so both clips weigh one half.
    frames(5);  // half way
    EXPECT_NEAR(arm->localPosition().x, 5.f, 1e-3f);
    EXPECT_NEAR(yawOf(*hand), 45.f, 0.1f) << "Right leaves the hand at rest (yaw 0): half of Left's 90";
    EXPECT_TRUE(a->isPlaying("Left") && a->isPlaying("Right"));
    // One frame more than the fade needs, so rounding in the summed frame times cannot leave it
    // just short of its end.
    frames(6);
    EXPECT_NEAR(arm->localPosition().x, 10.f, 1e-3f);
    EXPECT_NEAR(yawOf(*hand), 0.f, 0.01f);
    EXPECT_FALSE(a->isPlaying("Left")) << "a clip that has faded out stops";
    EXPECT_EQ(a->current(), "Right");
}

TEST_F(AnimTest, ACrossFadeToAClipAlreadyPlayingGoesOnWhereItIs) {
    ClipAnimation* a = makeRig({clipFrom(R"({"name": "Slide", "length": 4, "loop": false,
        "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0], [4, 4, 0, 0]]}]})"), clipFrom(kRight)});
    a->play("Slide");
    frames(10);
    for (int i = 0; i < 10; ++i) {
        // Had each call restarted the clip, its time would be stuck near 0.1. Instead it runs on
        // from 1 s to 2 s, and x moves 1 unit a second with it.
        a->crossFade("Slide", 0.3f);  // as movement code does every frame
        frames(1);
    }
    EXPECT_NEAR(arm->localPosition().x, 2.f, 1e-3f);
    EXPECT_NEAR(a->states()[0].time, 2.f, 1e-4f);
}

// A list read from data carries which objects it moves, worked out once for all who play it.
// A list that code changed since is bound as it is now, and two paths to one object are one.
TEST_F(AnimTest, ABindingFollowsTheClipsAsTheyAreNowAndTwoPathsToOneObjectAreOne) {
    ClipAnimation* a = makeRig(readClipList(nlohmann::json::parse(std::string("[") + kLeft + "," + kRight + "]"), nullptr));
    ASSERT_TRUE(a->clips[0].bones);
    a->play("Right");
    frames(1);
    EXPECT_NEAR(arm->localPosition().x, 10.f, 1e-5f);
    // Left's keys swapped for one track that moves only the hand: bound as the bones it
    // carries, the hand's keys would go to the arm and the hand's position to nobody.
    a->clips[0].tracks = clipFrom(R"({"name": "Left", "tracks": [{"path": "Arm/Hand", "position": [[0, 0, 0, 3]]}]})").tracks;
    a->play("Left");
    frames(1);
    EXPECT_NEAR(hand->localPosition().z, 3.f, 1e-5f);
    EXPECT_NEAR(arm->localPosition().x, 10.f, 1e-5f) << "Left moves the arm no more: it stays where Right left it";

    // "Arm" and "Arm/" are one object: with a channel each, the second would put back the
    // rest pose the first had just moved it from.
    ClipAnimation* b = makeRig(readClipList(nlohmann::json::parse(R"([
        {"name": "A", "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0]]}]},
        {"name": "B", "tracks": [{"path": "Arm/", "position": [[0, 10, 0, 0]]}]}])"), nullptr));
    arm->setLocalPosition(Vec3(3, 0, 0));
    b->play("A");
    frames(1);
    EXPECT_NEAR(arm->localPosition().x, 0.f, 1e-5f);
    b->play("B");
    frames(1);
    EXPECT_NEAR(arm->localPosition().x, 10.f, 1e-5f);
}

TEST_F(AnimTest, AQueuedClipStartsWhenThePlayingOneHasShownItsLastFrame) {
    ClipAnimation* a = makeRig({clipFrom(R"({"name": "Short", "length": 0.5, "loop": false,
        "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0], [0.5, 5, 0, 0]]}]})"),
                                clipFrom(R"({"name": "After", "length": 1, "loop": true,
        "tracks": [{"path": "Arm", "position": [[0, 20, 0, 0], [1, 30, 0, 0]]}]})")});
    a->play("Short");
    EXPECT_TRUE(a->playQueued("After"));
    // 0.125 is exact in binary, so four frames land exactly on Short's end at 0.5 with no rounding
    // and no time left over.
    frames(2, 0.125f);
    EXPECT_TRUE(a->isPlaying("Short"));
    EXPECT_FALSE(a->isPlaying("After")) << "waits for Short to end";
    EXPECT_NEAR(arm->localPosition().x, 2.5f, 1e-4f);
    frames(2, 0.125f);  // Short reaches its end in this frame: its last frame is what stands
    // Short has stopped and After counts as playing within the same frame, yet the arm still shows
    // Short's last key. After's first pose is written one frame later.
    EXPECT_FALSE(a->isPlaying("Short"));
    EXPECT_TRUE(a->isPlaying("After"));
    EXPECT_NEAR(arm->localPosition().x, 5.f, 1e-4f);
    frames(1, 0.125f);
    // One frame into After: 20 + 10 * 0.125 = 21.25.
    EXPECT_NEAR(arm->localPosition().x, 21.25f, 1e-3f) << "After plays from its start";
    // A name that is not among the clips is refused through the return value.
    EXPECT_FALSE(a->playQueued("Nothing"));
}

TEST_F(AnimTest, ClipSpeedLoopsAndAnEndedClipHoldsItsLastFrame) {
    ClipAnimation* a = makeRig({clipFrom(R"({"name": "Round", "length": 1, "loop": true,
        "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0], [1, 10, 0, 0]]}]})"),
                                clipFrom(R"({"name": "Fall", "length": 1, "loop": false,
        "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0], [1, -2, 0, 0]]}]})")});
    a->play("Round");
    a->setSpeed("Round", 2.f);
    frames(7);  // 0.7 s at speed 2: once round and 0.4 in
    // 0.7 s at speed 2 is 1.4 s of clip time, which wraps at length 1 to 0.4.
    EXPECT_NEAR(a->states()[0].time, 0.4f, 1e-4f);
    EXPECT_NEAR(arm->localPosition().x, 4.f, 1e-3f);
    a->play("Fall");
    // Two seconds, twice the clip's length, so it has ended well before the checks.
    frames(20);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_NEAR(arm->localPosition().x, -2.f, 1e-5f) << "a body that fell stays down";
    // Moves the arm by hand: a clip that still wrote its last frame would pull it back to -2.
    arm->setLocalPosition(Vec3(7, 0, 0));
    frames(3);
    EXPECT_NEAR(arm->localPosition().x, 7.f, 1e-6f) << "nothing playing writes nothing";
}

TEST_F(AnimTest, TimeScaleZeroHoldsThePose) {
    ClipAnimation* a = makeRig({clipFrom(R"({"name": "Round", "length": 1, "loop": true,
        "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0], [1, 10, 0, 0]]}]})"), clipFrom(kRight)});
    a->play("Round");
    frames(3);
    a->crossFade("Right", 1.f);
    frames(2);
    // Taken in the middle of a fade, so both the clip's time and the weights have to stand still
    // for the pose to stay.
    const Vec3 held = arm->localPosition();
    engine.time().timeScale = 0.f;
    frames(30);
    // Exact equality is meant: even a tiny drift over the 30 held frames counts as movement.
    EXPECT_EQ(arm->localPosition(), held);
    EXPECT_NEAR(a->states()[0].time, 0.5f, 1e-4f);
    // Two frames of 0.1 s in a 1 s fade give Right a weight of 0.2. The states stand in the order
    // of the clips, so Right is at index 1.
    EXPECT_NEAR(a->states()[1].weight, 0.2f, 1e-4f) << "the fade stands too";
    engine.time().timeScale = 1.f;
    frames(1);
    EXPECT_NE(arm->localPosition(), held);
}

TEST_F(AnimTest, ARayInTheFrameHookAndInEveryPhysicsStepMeetsThisFramesPose) {
    ClipAnimation* a = makeRig({clipFrom(R"({"name": "Slide", "length": 10, "loop": false,
        "tracks": [{"path": "Arm/Hand", "position": [[0, 0, 0, 0], [10, 100, 0, 0]]}]})")});
    hand->add<BoxCollider>()->size = Vec3(0.5f);
    // The default clip starts by itself, which keeps clip time level with engine time. The probe
    // relies on that when it takes x as speed times time.
    a->defaultClip = "Slide";
    auto* probe = engine.createObject("Probe")->add<AnimRayProbe>();
    frames(30);  // the hand slides 1 unit a frame, twice its size
    EXPECT_EQ(probe->frames, 30);
    EXPECT_EQ(probe->frameHits, 30) << "the frame hook meets the pose of its own frame";
    EXPECT_EQ(probe->frameMissesOfLastPose, 30) << "and not the pose of the frame before";
    // Each 0.1 s frame holds five physics steps of 0.02 s, so 30 frames make 150.
    EXPECT_EQ(probe->steps, 150);
    EXPECT_EQ(probe->stepHits, 150) << "physics steps meet it too";
}

TEST_F(AnimTest, AnAnimatorFollowsItsParametersHoldsWhenDisabledAndStartsOverWhenEnabled) {
    ASSERT_TRUE(engine.loadSceneNow("rigs")) << (Log::lines().empty() ? "" : Log::lines().back());
    SceneObject* gate = engine.scene()->findPath("/Gate");
    auto* anim = gate->get<Animator>();
    frames(5);
    EXPECT_EQ(gate->position(), Vec3(0)) << "disabled from the start: nothing moves";
    EXPECT_EQ(anim->currentState(), "");
    anim->setEnabled(true);
    frames(10);  // 1 s into Open: down 0.75
    EXPECT_EQ(anim->currentState(), "Opening");
    EXPECT_NEAR(gate->position().y, -0.75f, 1e-4f);
    anim->setEnabled(false);
    frames(10);
    EXPECT_NEAR(gate->position().y, -0.75f, 1e-4f) << "a disabled animator leaves it where it was";
    anim->setEnabled(true);
    frames(10);
    // This is one second into Open again. Had it gone on from where it was disabled, it would be
    // at -1.5, which it reaches only after ten more frames.
    EXPECT_NEAR(gate->position().y, -0.75f, 1e-4f) << "enabled again, it starts from the start";
    frames(10);
    EXPECT_NEAR(gate->position().y, -1.5f, 1e-4f);
    anim->setBool("shut", true);
    // The parameter is acted on in the next frame, and the new state's pose is written in that
    // same frame.
    frames(1);
    EXPECT_EQ(anim->currentState(), "Shutting");
    EXPECT_NEAR(gate->position().y, 0.f, 1e-5f);
    EXPECT_NEAR(anim->clipStates()[1].speed, 2.f, 1e-6f) << "the state's speed";
    anim->setBool("shut", false);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Opening") << "the way back, from any state";
}

TEST_F(AnimTest, ClipFilesAreReadOnceAndCopiesShareTheirKeys) {
    ASSERT_TRUE(engine.loadSceneNow("rigs")) << (Log::lines().empty() ? "" : Log::lines().back());
    Scene& s = *engine.scene();
    auto* a = s.findPath("/RigA")->get<ClipAnimation>();
    auto* b = s.findPath("/RigB")->get<ClipAnimation>();
    auto* c = s.findPath("/RigC")->get<ClipAnimation>();
    ASSERT_EQ(a->clips.size(), 2u);
    // Compares the tracks members themselves and not the keys reached through them, since the
    // point is shared keys and not merely equal ones.
    EXPECT_EQ(a->clips[0].tracks, b->clips[0].tracks);
    EXPECT_EQ(a->clips[0].tracks, c->clips[0].tracks) << "the file is read once for the template and the scene";
    EXPECT_EQ(c->clips[1].trackCount(), 0u) << "a clip may move nothing";
    // A tenth of the way round: the arm turned 18 degrees, the hand only just easing out.
    frames(2);
    EXPECT_NEAR(yawOf(*s.findPath("/RigA/Arm")), 18.f, 0.05f);
    EXPECT_NEAR(s.findPath("/RigA/Arm/Hand")->localPosition().z, 1.208f, 1e-3f);
    EXPECT_NEAR(yawOf(*s.findPath("/RigB/Arm")), 18.f, 0.05f) << "each copy plays on its own tree";
    EXPECT_NEAR(yawOf(*s.findPath("/RigC/Arm")), 0.f, 1e-4f) << "no default clip: it stands";
}

TEST_F(AnimTest, SceneDataThatNamesWhatIsNotThereIsRefusedWithOneLine) {
    // Each scene has one mistake. The listed parts are what the message must hold to let a reader
    // find it: the file, then where given the object, the component and the wrong name.
    const struct {
        const char* scene;
        std::vector<std::string> mustName;
    } cases[] = {
        {"bad_path", {"bad_path.json", "/Rig", "ClipAnimation", "\"Wave\"", "\"Arm/Hnd\""}},
        {"bad_template_path", {"bad_template_path.json", "/Rig", "\"Kick\"", "\"Leg\""}},
        {"bad_order", {"bad_order.json", "ClipAnimation.clips", "time order"}},
        {"bad_blend", {"bad_blend.json", "\"bouncy\""}},
        {"bad_file", {"bad_file.json", "/Rig", "NoSuchClips"}},
        {"bad_file_name", {"bad_file_name.json", "refused"}},
        {"bad_state", {"bad_state.json", "/Gate", "Animator", "\"Opne\""}},
        {"bad_transition", {"bad_transition.json", "/Gate", "\"Closing\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Drops the lines of the case before, so that the count of one below belongs to this load
        // alone.
        Log::clear();
        EXPECT_FALSE(engine.loadSceneNow(c.scene));
        // Stops the test when the count is wrong, because back() on an empty list is undefined.
        ASSERT_EQ(Log::lines().size(), 1u);
        const std::string& line = Log::lines().back();
        EXPECT_EQ(line.find('\n'), std::string::npos);
        for (const auto& part : c.mustName) EXPECT_NE(line.find(part), std::string::npos) << line;
    }
}

} // namespace
} // namespace tg::test
