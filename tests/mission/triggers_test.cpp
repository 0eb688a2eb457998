// The guarded zones: animals tagged "Target" that reach them end the mission; the zone
// that brings deer in one by one; the deer that dies after enough stay time.

#include "MissionScene.h"

#include "mission/DeerTriggered.h"
#include "mission/GameOverTrigger.h"
#include "mission/GameOverTrigger10.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/physics/BoxCollider.h"

#include <functional>

namespace tg::test {
namespace {

// Starts a mission, clears the briefing and puts trigger zones and tagged boxes into the running
// scene, then checks what the player and the game manager are told. Animals wait far off at (300,
// 0, 300) unless placed elsewhere; moving one into a zone and running frames delivers the notice.
// Results are read from the game over panel, the log, the video count and the clock. Game over
// sets the time scale to zero, so a test that needs more game time afterwards must set the scale
// or start a mission again.
class MissionTriggers : public MissionScene {
protected:
    void SetUp() override {
        MissionScene::SetUp();
        start(8, 1);
        dismissBriefing();
        frames(1);
    }
    /// A solid box that walks into zones when moved.
    SceneObject* animal(const std::string& name, const std::string& tag, const Vec3& at = Vec3(300, 0, 300)) {
        SceneObject* o = engine.createObject(name);
        o->setTag(tag);
        o->setPosition(at);
        o->add<BoxCollider>();
        return o;
    }
    /// A trigger zone of 4 m at `at` carrying component T.
    template <class T>
    T* zone(const std::string& name, const Vec3& at) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        auto* box = o->add<BoxCollider>();
        // Half of this lies on either side of the centre, so a zone at x = 200 covers 198 to 202
        // and an animal put at 201 stands inside.
        box->size = Vec3(4);
        box->isTrigger = true;
        return o->add<T>();
    }
    bool gameOver() const { return shown("/GUI_Manager/gameOverPanel"); }
};

TEST_F(MissionTriggers, GuardedZoneEndsTheMissionForTargetsOnly) {
    zone<GameOverTrigger>("Guard", Vec3(200, 0, 0));
    SceneObject* walker = animal("Walker", "Untagged");
    SceneObject* lion = animal("Lion", "Target");
    walker->setPosition(Vec3(200, 0, 0));
    frames(10);
    EXPECT_FALSE(gameOver());
    EXPECT_FALSE(Log::contains("Game Over func here"));

    lion->setPosition(Vec3(201, 0, 0));
    frames(2);
    EXPECT_TRUE(Log::contains("Game Over func here"));
    EXPECT_TRUE(gameOver());
    EXPECT_EQ(timeScale(), 0.f);
}

TEST_F(MissionTriggers, EveryTargetEnteringTheGuardedZoneCallsGameOverAgain) {
    auto* guard = zone<GameOverTrigger>("Guard", Vec3(200, 0, 0));
    SceneObject* a = animal("A", "Target");
    SceneObject* b = animal("B", "Target");
    // Calling the hook directly gives two entries without running a frame, so the clock stopped by
    // the first game over cannot hold back the second.
    guard->onTriggerEnter(*a->get<Collider>());
    guard->onTriggerEnter(*b->get<Collider>());
    EXPECT_EQ(video().shows(), 2);
}

TEST_F(MissionTriggers, DeerComeInFromTheLastEntryEveryFiveSecondsButNeverEntryZero) {
    std::vector<SceneObject*> deer;
    for (int k = 0; k < 5; ++k) {
        deer.push_back(engine.createObject("Deer" + std::to_string(k)));
        deer.back()->setActive(false);
    }
    auto* trigger = zone<GameOverTrigger10>("Gate", Vec3(-200, 0, 0));
    for (SceneObject* d : deer) trigger->deers.push_back(Ref<SceneObject>(d));
    frames(1);  // its first frame: the repeating call starts now

    auto activeSet = [&] {
        std::string s;
        for (int k = 0; k < 5; ++k) s += deer[static_cast<std::size_t>(k)]->activeSelf() ? '1' : '0';
        return s;
    };
    // One character per deer, entry 0 on the left: the gate works from the right end, one more
    // deer per 300 frames, which are five seconds.
    const char* after[] = {"00001", "00011", "00111", "01111"};
    for (const char* expected : after) {
        frames(299);
        // One frame early the newest deer must still be missing. Turning the first 1 into 0 gives
        // that state: 00111 becomes 00011, and 00001 becomes 00000.
        EXPECT_EQ(activeSet(), std::string(expected).replace(std::string(expected).find('1'), 1, "0")) << expected;
        frames(1);
        EXPECT_EQ(activeSet(), expected);
    }
    frames(1200);
    EXPECT_EQ(activeSet(), "01111");
    EXPECT_FALSE(gameOver());
}

TEST_F(MissionTriggers, TargetReachingTheDeerGateIsRemovedAndEndsTheMission) {
    zone<GameOverTrigger10>("Gate", Vec3(-200, 0, 0));
    SceneObject* buck = animal("Buck", "Untagged", Vec3(-200, 0, 1));
    SceneObject* wolf = animal("Wolf", "Target");
    frames(5);
    EXPECT_FALSE(buck->destroyed());
    EXPECT_FALSE(gameOver());
    // Taken while the wolf still exists, because the raw pointer may dangle once the gate has
    // destroyed it.
    Ref<SceneObject> held(wolf);
    wolf->setPosition(Vec3(-201, 0, 0));
    frames(3);
    EXPECT_TRUE(!held.get() || held->destroyed()) << "the target is destroyed";
    EXPECT_TRUE(gameOver());
}

// Stay time is summed over the targets in the zone, so two lions use up the five seconds in 2.5:
// at 2.45 s the sum is 4.9, at 2.55 s it is 5.1. The fox stands inside from the start and adds
// nothing, being untagged.
TEST_F(MissionTriggers, TwoTargetsStandingAtTheDeerKillItAfterTwoAndAHalfSeconds) {
    auto* watch = zone<DeerTriggered>("Doe", Vec3(0, 0, 200));
    auto* clips = watch->object().add<ClipAnimation>();
    clips->clips = {AnimClip{"graze", 1.f, true}, AnimClip{"death", 2.f, false}};
    clips->play("graze");
    animal("Fox", "Untagged", Vec3(0, 0, 201));
    SceneObject* a = animal("LionA", "Target");
    SceneObject* b = animal("LionB", "Target");
    frames(60);
    a->setPosition(Vec3(0.5f, 0, 200));
    b->setPosition(Vec3(-0.5f, 0, 200));

    seconds(2.45f);
    EXPECT_FALSE(gameOver());
    EXPECT_TRUE(clips->isPlaying("graze"));
    seconds(0.1f);
    EXPECT_TRUE(gameOver());
    EXPECT_TRUE(clips->isPlaying("death"));
    EXPECT_EQ(video().shows(), 1);

    engine.time().timeScale = 1.f;  // time runs again (an end state no longer lets it): the zone has had its say
    seconds(5.f);
    EXPECT_EQ(video().shows(), 1);
}

TEST_F(MissionTriggers, DeerStayTimeAddsUpAcrossStaysAndResetsOnlyWhenAsked) {
    auto* watch = zone<DeerTriggered>("Doe", Vec3(0, 0, 200));
    SceneObject* lion = animal("Lion", "Target");
    auto visit = [&](float s) {
        lion->setPosition(Vec3(0, 0, 200));
        seconds(s);
        lion->setPosition(Vec3(300, 0, 300));
        seconds(1.f);
    };
    visit(2.f);
    visit(2.f);
    EXPECT_FALSE(gameOver());
    // The sum so far is 2 + 2 = 4. Without this call the next visit would bring it to 8 and end
    // the mission; with it the count restarts, reaches 4, and the last visit makes 5.2.
    watch->OntriggerExit();
    visit(4.f);
    EXPECT_FALSE(gameOver()) << "the reset forgot the first 4 s";
    visit(1.2f);
    EXPECT_TRUE(gameOver());
}

TEST_F(MissionTriggers, EachZoneTellsTheGameManagerWhyTheMissionFailed) {
    struct Case {
        const char* name;
        std::function<void()> place;
        FailReason reason;
    };
    const Case cases[] = {
        {"guarded zone", [this] { zone<GameOverTrigger>("Guard", Vec3(200, 0, 0)); }, FailReason::GuardedZoneReached},
        {"deer gate", [this] { zone<GameOverTrigger10>("Gate", Vec3(200, 0, 0)); }, FailReason::GuardedZoneReached},
        {"the deer's own zone",
         [this] {
             auto* watch = zone<DeerTriggered>("Doe", Vec3(200, 0, 0));
             watch->object().add<ClipAnimation>()->clips = {AnimClip{"death", 2.f, false}};
         },
         FailReason::ProtectedDeerKilled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(8, 1);
        dismissBriefing();
        frames(1);
        c.place();
        animal("Lion", "Target", Vec3(200.5f, 0, 0));
        // Long enough for the slowest case: a single lion needs five seconds at the deer, while
        // the other two zones react on entry.
        seconds(6.f);
        ASSERT_TRUE(gameOver());
        EXPECT_EQ(manager()->failReason(), c.reason);
    }
}

} // namespace
} // namespace tg::test
