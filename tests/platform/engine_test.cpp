// The frame loop, lifecycle, timed calls, routines and messages of the engine.

#include "platform/Log.h"
#include "platform/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tg::test {

// Drives an engine by hand, one runFrame at a time with a chosen frame length, and checks what its
// components went through. Probes write each lifecycle step as "label:event" into one shared
// journal, and take() hands over the entries and empties it, so an expectation covers just what
// happened since the last take. Routines keeps its own list instead, stamped with the frame number
// at which each part of a coroutine ran. Timing tests count frames of 1/60 s, so 30 frames stand
// for half a second of unscaled game time.
TG_COMPONENT(Probe) {
    c.field("label", &Probe::label);
    c.field("target", &Probe::target);
    c.field("buddy", &Probe::buddy);
    c.field("count", &Probe::count);
    // Timed calls and messages in the tests name these operations by string, so the names here and
    // there must stay the same.
    c.op("Tick", &Probe::Tick);
    c.op("Add", &Probe::Add);
}

namespace {

// Records where its coroutines get to. The frame number is read when the line after a wait runs,
// so an entry shows in which frame the routine was resumed.
class Routines : public Component {
public:
    std::vector<std::string> steps;
    Routine waitSome(double s) {
        steps.push_back("begin");
        co_await waitSeconds(s);
        steps.push_back("after " + std::to_string(engine().time().frameCount));
    }
    Routine everyFrame() {
        // Has no end of its own: it runs until it is stopped or its component goes.
        for (;;) {
            steps.push_back("f" + std::to_string(engine().time().frameCount));
            co_await nextFrame();
        }
    }
};

struct EngineTest : ::testing::Test {
    Engine engine{EngineConfig{}};
    void SetUp() override {
        // The journal is shared by all Probes, not held by the engine, so entries left by an
        // earlier test would show up in this one.
        Probe::journal().clear();
        Log::setEcho(false);
        engine.newEmptyScene("test");
    }
    void TearDown() override { Log::setEcho(true); }
    /// The journal so far, without physics steps (frames of 1/60 s bank time for them).
    std::vector<std::string> take(bool withPhysics = false) {
        std::vector<std::string> j;
        for (const auto& e : Probe::journal())
            if (withPhysics || e.find(":physics") == std::string::npos) j.push_back(e);
        // Empties everything, including physics entries that were just filtered out; a later
        // take(true) can't bring them back.
        Probe::journal().clear();
        return j;
    }
};

TEST_F(EngineTest, OneFrameRunsItsPhasesInOrder) {
    auto* o = engine.createObject("a");
    auto* p = o->add<Probe>();
    // Even with a delay of zero the call waits for the frame: the journal below still holds just
    // create and enable, and the tick comes after p:frame.
    p->invoke("Tick", 0.f);
    EXPECT_EQ(take(true), (std::vector<std::string>{"p:create", "p:enable"}));
    engine.runFrame(0.02f);  // exactly one physics step
    EXPECT_EQ(take(true), (std::vector<std::string>{"p:start", "p:physics", "p:frame", "p:tick", "p:overlay"}));
    engine.runFrame(0.01f);  // not enough time for a step
    EXPECT_EQ(take(true), (std::vector<std::string>{"p:frame", "p:overlay"}));
    engine.runFrame(0.05f);  // 0.06 s banked: three steps
    EXPECT_EQ(take(true), (std::vector<std::string>{"p:physics", "p:physics", "p:physics", "p:frame", "p:overlay"}));
}

TEST_F(EngineTest, ObjectsMadeDuringAFrameStartInTheNext) {
    struct Spawner : Component {
        void onFrame() override {
            // The count is already 1 inside the first frame, so b is made in the middle of that
            // frame and once.
            if (engine().time().frameCount == 1) {
                auto* b = engine().createObject("b");
                // Adding a component to an active object creates it at once, which would journal
                // "p:create" before the label is set. Switching the object off first holds
                // creation back until the label is "b".
                b->setActive(false);
                b->add<Probe>()->label = "b";
                b->setActive(true);
            }
        }
    };
    engine.createObject("a")->add<Spawner>();
    engine.runFrame(1.f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:create", "b:enable"}));
    engine.runFrame(1.f / 60);
    const auto j = take();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "b:start");
}

TEST_F(EngineTest, InactiveObjectsAreCreatedWhenFirstActivated) {
    auto* parent = engine.createObject("parent");
    parent->setActive(false);
    auto* child = engine.createObject("child", parent);
    auto* p = child->add<Probe>();
    engine.runFrame(1.f / 60);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(p->created());
    // Creation and enabling happen inside setActive itself, before any frame runs.
    parent->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"p:create", "p:enable"}));
    parent->setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"p:disable"}));
    // The second activation enables again but does not create again. Start still comes now, since
    // no frame has run while the Probe was enabled.
    parent->setActive(true);
    engine.runFrame(1.f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"p:enable", "p:start", "p:frame", "p:overlay"}));
}

TEST_F(EngineTest, DisabledComponentIsCreatedButNeitherStartedNorStepped) {
    auto* o = engine.createObject("a");
    // With the object off, the Probe can be disabled before it is created; otherwise adding it
    // would journal an enable as well.
    o->setActive(false);
    auto* p = o->add<Probe>();
    p->setEnabled(false);
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"p:create"}));
    engine.runFrame(1.f / 60);
    EXPECT_TRUE(take().empty());
    p->setEnabled(true);
    engine.runFrame(1.f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"p:enable", "p:start", "p:frame", "p:overlay"}));
}

TEST_F(EngineTest, TimedCallsCountScaledTime) {
    auto* p = engine.createObject("a")->add<Probe>();
    p->invoke("Tick", 1.f);
    // 59 frames make 59/60 s, just short of the 1 s delay. The 600 paused frames add to the frame
    // count (59 + 600 = 659) but not to the time, so the next scaled frame is the sixtieth and
    // fires the call.
    for (int i = 0; i < 59; ++i) engine.runFrame(1.f / 60);
    EXPECT_EQ(p->count, 0);
    engine.time().timeScale = 0.f;
    for (int i = 0; i < 600; ++i) engine.runFrame(1.f / 60);
    EXPECT_EQ(p->count, 0) << "time standing still holds timed calls back";
    EXPECT_EQ(engine.time().frameCount, 659u) << "frames still count";
    engine.time().timeScale = 1.f;
    engine.runFrame(1.f / 60);
    EXPECT_EQ(p->count, 1);
    for (int i = 0; i < 120; ++i) engine.runFrame(1.f / 60);
    EXPECT_EQ(p->count, 1) << "a call made once runs once";
}

TEST_F(EngineTest, RepeatingTimedCallsRunFirstAfterTheDelayThenEveryPeriod) {
    auto* p = engine.createObject("a")->add<Probe>();
    p->invokeRepeating("Tick", 0.5f, 1.f);
    // Expected counts at 0, 0.5, 1, 1.5, 2 and 2.5 s: calls fall at 0.5, 1.5 and 2.5 s. Each check
    // comes before its 30 frames, so entry n is tested after n * 30 frames.
    const int counts[] = {0, 1, 1, 2, 2, 3};
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(p->count, counts[step]) << "after " << step * 0.5 << " s";
        for (int i = 0; i < 30; ++i) engine.runFrame(1.f / 60);
    }
    EXPECT_TRUE(p->isInvoking("Tick"));
    p->cancelInvoke("Tick");
    EXPECT_FALSE(p->isInvoking("Tick"));
}

TEST_F(EngineTest, TimedCallsAndRoutinesGoWithTheirComponent) {
    auto* o = engine.createObject("a");
    auto* p = o->add<Probe>();
    auto* r = o->add<Routines>();
    p->invoke("Tick", 0.1f);
    r->startRoutine(r->everyFrame());
    // The object goes with the next frame, before the call due at 0.1 s, about six frames in. The
    // test passes by getting through the frames; p and r must not be used after this.
    engine.destroy(o);
    engine.runFrame(1.f / 60);
    for (int i = 0; i < 30; ++i) engine.runFrame(1.f / 60);
    SUCCEED() << "no call reached a destroyed component";
}

TEST_F(EngineTest, RoutineWaitsStandStillWithTime) {
    auto* r = engine.createObject("a")->add<Routines>();
    r->startRoutine(r->waitSome(0.5));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
    engine.time().timeScale = 0.f;
    for (int i = 0; i < 100; ++i) engine.runFrame(1.f / 60);
    EXPECT_EQ(r->steps.size(), 1u);
    engine.time().timeScale = 1.f;
    for (int i = 0; i < 29; ++i) engine.runFrame(1.f / 60);
    EXPECT_EQ(r->steps.size(), 1u);
    engine.runFrame(1.f / 60);
    // 100 paused frames, 29 scaled and one more make 130; the thirtieth scaled frame completes the
    // 0.5 s.
    EXPECT_EQ(r->steps.back(), "after 130");
}

TEST_F(EngineTest, DeactivatingStopsRoutinesAndStopAllDoesToo) {
    auto* o = engine.createObject("a");
    auto* r = o->add<Routines>();
    r->startRoutine(r->everyFrame());
    engine.runFrame(1.f / 60);
    engine.runFrame(1.f / 60);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"f0", "f1", "f2"}));
    // Reactivating does not resume the routine, so the list stays at three entries.
    o->setActive(false);
    o->setActive(true);
    engine.runFrame(1.f / 60);
    EXPECT_EQ(r->steps.size(), 3u);
    // Starting runs up to the first wait and adds the fourth entry at once; stopping before the
    // next frame keeps a fifth from coming.
    r->startRoutine(r->everyFrame());
    r->stopAllRoutines();
    engine.runFrame(1.f / 60);
    EXPECT_EQ(r->steps.size(), 4u);
}

TEST_F(EngineTest, MessagesReachEveryReceiverAndRequiredOnesComplain) {
    auto* root = engine.createObject("root");
    auto* child = engine.createObject("child", root);
    auto* a = child->add<Probe>();
    auto* b = child->add<Probe>();
    auto* up = root->add<Probe>();
    // The result is the number of receivers: both Probes on the child, 2 + 2 in total. Going
    // upwards adds the root's Probe, which makes three, and its count of 1 shows that the first
    // message did not reach it.
    EXPECT_EQ(child->sendMessage("Add", Value(2)), 2);
    EXPECT_EQ(a->count + b->count, 4);
    EXPECT_EQ(child->sendMessageUpwards("Add", Value(1)), 3);
    EXPECT_EQ(up->count, 1);
    Log::clear();
    EXPECT_EQ(child->sendMessage("Nobody"), 0);
    EXPECT_TRUE(Log::lines().empty()) << "a message without a required receiver is quiet";
    child->sendMessage("Nobody", {}, true);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("Nobody"), std::string::npos);
    EXPECT_NE(Log::lines()[0].find("/root/child"), std::string::npos);
}

TEST_F(EngineTest, DelayedDestructionCountsScaledTime) {
    auto* o = engine.createObject("body");
    Ref<SceneObject> ref(o);
    engine.destroy(o, 5.f);
    // 299 frames are just under 5 s; the next one reaches it, and the Ref then tests false.
    for (int i = 0; i < 299; ++i) engine.runFrame(1.f / 60);
    EXPECT_TRUE(ref);
    engine.runFrame(1.f / 60);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingRunsDisableThenDestroyOnTheWholeTree) {
    auto* root = engine.createObject("root");
    root->add<Probe>()->label = "r";
    engine.createObject("kid", root)->add<Probe>()->label = "k";
    // Throws away the create and enable entries made while building the tree.
    take();
    engine.destroy(root);
    engine.runFrame(1.f / 60);
    auto j = take();
    j.erase(std::remove_if(j.begin(), j.end(), [](const std::string& s) { return s.find("disable") == std::string::npos && s.find("destroy") == std::string::npos; }), j.end());
    // The whole tree is disabled, parent first, before anything in it is destroyed.
    EXPECT_EQ(j, (std::vector<std::string>{"r:disable", "k:disable", "r:destroy", "k:destroy"}));
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(EngineTest, TransformsComposeThroughParents) {
    auto* parent = engine.createObject("parent");
    parent->setPosition({10, 0, 0});
    parent->setRotation(eulerDegrees({0, 90, 0}));
    auto* child = engine.createObject("child", parent);
    child->setLocalPosition({0, 0, 1});
    const Vec3 p = child->position();
    // A turn of 90 degrees about y carries the child's local +z to world +x, so it stands at 10 +
    // 1 = 11.
    EXPECT_NEAR(p.x, 11.f, 1e-5);
    EXPECT_NEAR(p.z, 0.f, 1e-5);
    child->setPosition({0, 5, 0});
    EXPECT_NEAR(child->position().y, 5.f, 1e-5);
    child->setParent(nullptr);
    EXPECT_NEAR(child->position().y, 5.f, 1e-5) << "the world pose stays when the parent changes";
    const Vec3 e = toEulerDegrees(eulerDegrees({10, 20, 30}));
    EXPECT_NEAR(e.x, 10.f, 1e-3);
    EXPECT_NEAR(e.y, 20.f, 1e-3);
    EXPECT_NEAR(e.z, 30.f, 1e-3);
}

TEST(MathTest, RoundsHalvesToEven) {
    // Ties go to the even neighbour: 0.5 and 2.5 go down, 1.5 and 37.5 go up. The comparison
    // treats -0 and 0 as equal, so the sign of a zero result is not checked.
    const std::pair<float, float> cases[] = {{0.5f, 0.f}, {1.5f, 2.f}, {2.5f, 2.f}, {62.5f, 62.f}, {37.5f, 38.f}, {-0.5f, -0.f}, {2.4f, 2.f}, {2.6f, 3.f}};
    for (auto [in, out] : cases) EXPECT_EQ(roundHalfEven(in), out) << in;
}

} // namespace
} // namespace tg::test
