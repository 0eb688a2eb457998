// Trigger zones and contact notices: the guarded zones, the vehicle boarding zone, the gate
// zone and the enemy bullet's contact rule all stand on these.

#include "physics/PhysicsFixture.h"

namespace tg::test {
namespace {

struct PhysicsTrigger : PhysicsFixture {
    SceneObject* zone = nullptr;
    SceneObject* visitor = nullptr;
    NoticeLog* zoneLog = nullptr;
    NoticeLog* visitorLog = nullptr;

    void SetUp() override {
        PhysicsFixture::SetUp();
        zone = box("zone", Vec3(0), Vec3(2), true);
        zoneLog = zone->add<NoticeLog>();
        visitor = sphere("visitor", Vec3(10, 0, 0), 0.5f);
        visitorLog = visitor->add<NoticeLog>();
    }
    void enter() {
        visitor->setPosition(Vec3(0.5f, 0, 0));
        steps(1);
    }
};

TEST_F(PhysicsTrigger, EnterStayEveryStepThenExitOnBothSides) {
    steps(3);
    EXPECT_TRUE(zoneLog->lines.empty());
    enter();
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter visitor", "stay visitor"}));
    EXPECT_EQ(visitorLog->lines, (std::vector<std::string>{"enter zone", "stay zone"}));
    steps(4);
    EXPECT_EQ(zoneLog->count("stay visitor"), 5) << "one stay for each step inside";
    EXPECT_EQ(zoneLog->count("enter visitor"), 1);
    visitor->setPosition(Vec3(1.6f, 0, 0));  // the sphere's edge is 0.1 clear of the zone
    steps(1);
    EXPECT_EQ(zoneLog->lines.back(), "exit visitor");
    EXPECT_EQ(visitorLog->lines.back(), "exit zone");
    steps(3);
    EXPECT_EQ(zoneLog->lines.size(), 7u) << "nothing more once outside";
}

TEST_F(PhysicsTrigger, ReshapingOrMovingAColliderInsideIsNotALeave) {
    SceneObject* rock = engine.createObject("rock");
    rock->setPosition(Vec3(0, 0, 0.5f));
    auto* mesh = rock->add<MeshCollider>();
    ASSERT_TRUE(mesh->setMesh({{-0.2f, 0, 0}, {0.2f, 0, 0}, {0, 0.3f, 0}}, {0, 1, 2}));
    enter();
    visitor->get<SphereCollider>()->radius = 0.7f;
    visitor->setLocalScale(Vec3(0.5f));
    ASSERT_TRUE(mesh->setMesh({{-0.3f, 0, 0}, {0.3f, 0, 0}, {0, 0.4f, 0.1f}}, {0, 1, 2}));
    visitor->setPosition(Vec3(-0.5f, 0.2f, 0));
    steps(3);
    EXPECT_EQ(zoneLog->count("enter visitor"), 1);
    EXPECT_EQ(zoneLog->count("enter rock"), 1);
    EXPECT_EQ(zoneLog->countPrefix("exit"), 0);
    EXPECT_EQ(zoneLog->count("stay rock"), 4);
}

TEST_F(PhysicsTrigger, FramesWithoutAStepRaiseNothingAndSeveralStepsRaiseSeveralStays) {
    enter();
    zoneLog->lines.clear();
    engine.runFrame(0.01f);  // banks half a step
    EXPECT_TRUE(zoneLog->lines.empty());
    engine.runFrame(0.05f);  // 0.06 banked: three steps
    EXPECT_EQ(zoneLog->count("stay visitor"), 3);
}

TEST_F(PhysicsTrigger, DeactivatingTheVisitorInsideRaisesExitOnTheZone) {
    enter();
    visitor->setActive(false);
    steps(1);
    EXPECT_EQ(zoneLog->lines.back(), "exit visitor");
    EXPECT_EQ(visitorLog->count("exit zone"), 0) << "an inactive object hears nothing";
    steps(2);
    EXPECT_EQ(zoneLog->count("exit visitor"), 1);
    visitor->setActive(true);
    steps(1);
    EXPECT_EQ(zoneLog->count("enter visitor"), 2) << "back inside means a new entry";
}

TEST_F(PhysicsTrigger, DisablingAColliderInsideRaisesExitOnBothObjects) {
    enter();
    zone->get<BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(visitorLog->lines.back(), "exit zone");
    EXPECT_EQ(zoneLog->lines.back(), "exit visitor") << "its own object is still there to hear it";
    steps(1);
    EXPECT_EQ(visitorLog->count("exit zone"), 1);
}

TEST_F(PhysicsTrigger, DestroyingTheVisitorInsideRaisesExitWithTheVisitorStillReadable) {
    enter();
    engine.destroy(visitor);
    steps(1);  // destroyed at the end of this frame
    steps(1);  // the exit comes with the next step
    EXPECT_EQ(zoneLog->count("exit visitor"), 1);
    EXPECT_EQ(zoneLog->lines.back(), "exit visitor");
}

/// Reads where the other collider's object stands whenever it hears an exit.
class ExitReader : public Component {
public:
    Vec3 last{-1.f};
    int exits = 0;
    void onTriggerExit(Collider& other) override {
        ++exits;
        last = other.object().position();
    }
};

TEST_F(PhysicsTrigger, ALeaverDestroyedWithItsWholeTreeCanStillBeReadInItsExit) {
    auto* reader = zone->add<ExitReader>();
    SceneObject* herd = engine.createObject("herd");
    herd->setPosition(Vec3(0.2f, 0, 0));
    SceneObject* deer = engine.createObject("deer", herd);
    deer->setLocalPosition(Vec3(0.1f, 0, 0));
    deer->add<SphereCollider>()->radius = 0.3f;
    steps(1);
    engine.destroy(herd);
    steps(2);
    EXPECT_EQ(reader->exits, 1);
    EXPECT_NEAR(reader->last.x, 0.3f, 1e-5f) << "the parent it stood under is read too";
}

TEST_F(PhysicsTrigger, DestroyingOnlyTheZoneColliderRaisesExitOnBothObjects) {
    enter();
    engine.destroy(zone->get<BoxCollider>());
    steps(2);
    EXPECT_EQ(visitorLog->count("exit zone"), 1);
    EXPECT_EQ(zoneLog->count("exit visitor"), 1);
    EXPECT_EQ(zoneLog->countPrefix("stay"), 2) << "stays end with the collider";
}

/// Writes every notice into a list the test owns, so it can be read after its scene is gone.
class NoticeTape : public Component {
public:
    std::vector<std::string>* tape = nullptr;
    void onTriggerEnter(Collider& o) override { write("enter " + o.object().name()); }
    void onTriggerExit(Collider& o) override { write("exit " + o.object().name()); }
    void write(const std::string& line) {
        if (tape) tape->push_back(object().name() + ": " + line);
    }
};

TEST_F(PhysicsTrigger, AnUnloadedSceneLeavesNothingInTheWorldAndTheNextSceneWorksAsNew) {
    std::vector<std::string> tape;
    zone->add<NoticeTape>()->tape = &tape;
    visitor->add<NoticeTape>()->tape = &tape;
    SceneObject* leaver = sphere("leaver", Vec3(-0.5f, 0, 0), 0.3f);
    floor();
    SceneObject* crate = box("crate", Vec3(5, 0.6f, 0), Vec3(1));
    crate->add<RigidBody>();
    mover("walker", Vec3(-5, 0, 0));
    enter();
    steps(3);
    leaver->setActive(false);  // its exit would come with the next step, which never comes
    tape.clear();
    engine.newEmptyScene("next");
    EXPECT_TRUE(tape.empty()) << "the scene went without notices; first: " << (tape.empty() ? "" : tape[0]);
    EXPECT_EQ(world().colliderCount(), 0u);
    RayHit hit;
    EXPECT_FALSE(world().raycast(Vec3(-10, 0.3f, 0), Vec3(1, 0, 0), 20.f, hit, kAllLayers));

    SceneObject* zone2 = box("zone2", Vec3(0), Vec3(2), true);
    zone2->add<NoticeTape>()->tape = &tape;
    sphere("visitor2", Vec3(0.5f, 0, 0), 0.5f);
    steps(2);
    EXPECT_EQ(tape, (std::vector<std::string>{"zone2: enter visitor2"}));
    ASSERT_TRUE(world().raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), 20.f, hit, kAllLayers));
    EXPECT_EQ(hit.object, zone2);
}

TEST_F(PhysicsTrigger, ZonesSeeBodiesKinematicCollidersMoversAndOtherZones) {
    // The body passes on one side of the zone's middle, the mover stands on the other: they never meet.
    SceneObject* faller = sphere("faller", Vec3(-5, 0, 0.7f), 0.3f);
    faller->add<RigidBody>()->useGravity = false;
    CharacterMover* m = mover("walker", Vec3(0, -5, -6.7f));
    SceneObject* other = box("otherZone", Vec3(0, 5, 0), Vec3(1), true);
    steps(1);
    EXPECT_TRUE(zoneLog->lines.empty());
    faller->get<RigidBody>()->setVelocity(Vec3(50, 0, 0));  // one unit per step: inside after five
    other->setPosition(Vec3(0, 1.2f, 0));
    m->move(Vec3(0, 5, 6));
    steps(5);
    EXPECT_EQ(zoneLog->count("enter faller"), 1);
    EXPECT_EQ(zoneLog->count("enter walker"), 1);
    EXPECT_EQ(zoneLog->count("enter otherZone"), 1);
    EXPECT_NEAR(m->object().position().y, 0.f, 1e-4f);
}

TEST_F(PhysicsTrigger, NoticeOrderIsExitsThenEntersThenStays) {
    sphere("second", Vec3(0, 0, 0.5f), 0.2f);
    enter();
    zoneLog->lines.clear();
    visitor->setPosition(Vec3(10, 0, 0));
    sphere("third", Vec3(0, 0, -0.5f), 0.2f);
    steps(1);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"exit visitor", "enter third", "stay second", "stay third"}));
}

/// Deactivates its own object or the other's, or destroys things, from inside a notice.
class Vandal : public Component {
public:
    enum class Act { DeactivateOther, DeactivateSelf, DestroyOther, DisableOtherCollider } act = Act::DeactivateOther;
    int seen = 0;
    void onTriggerEnter(Collider& other) override {
        ++seen;
        switch (act) {
        case Act::DeactivateOther: other.object().setActive(false); break;
        case Act::DeactivateSelf: object().setActive(false); break;
        case Act::DestroyOther: engine().destroy(&other.object()); break;
        case Act::DisableOtherCollider: other.setEnabled(false); break;
        }
    }
};

TEST_F(PhysicsTrigger, NoticesSurviveWhatTheirHandlersDo) {
    struct Case {
        Vandal::Act act;
        int seen;    // enters the vandal hears
        int exits;   // exits the zone's log hears
        int stays;
    };
    // Switching off takes a collider out at once; destruction waits for the end of the frame.
    const Case cases[] = {
        {Vandal::Act::DeactivateOther, 4, 4, 0},
        {Vandal::Act::DisableOtherCollider, 4, 4, 0},
        {Vandal::Act::DestroyOther, 4, 4, 4},
        {Vandal::Act::DeactivateSelf, 1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.act));
        engine.newEmptyScene("again");
        SceneObject* z = box("zone", Vec3(0), Vec3(4), true);
        auto* v = z->add<Vandal>();
        v->act = k.act;
        auto* zl = z->add<NoticeLog>();
        std::vector<NoticeLog*> crowd;
        for (int i = 0; i < 4; ++i)
            crowd.push_back(sphere("v" + std::to_string(i), Vec3(0.3f * static_cast<float>(i), 0, 0), 0.2f)->add<NoticeLog>());
        steps(3);
        EXPECT_EQ(v->seen, k.seen);
        EXPECT_EQ(zl->countPrefix("exit"), k.exits);
        EXPECT_EQ(zl->countPrefix("stay"), k.stays);
        if (k.act == Vandal::Act::DeactivateSelf) {
            // Only the first visitor heard the zone arrive, so only it hears the zone go.
            EXPECT_EQ(crowd[0]->lines, (std::vector<std::string>{"enter zone", "exit zone"}));
            for (std::size_t i = 1; i < crowd.size(); ++i) EXPECT_TRUE(crowd[i]->lines.empty());
        }
    }
}

struct PhysicsContact : PhysicsFixture {};

TEST_F(PhysicsContact, ALandingBodyRaisesOneContactOnBothObjects) {
    SceneObject* ground = floor();
    auto* groundLog = ground->add<NoticeLog>();
    SceneObject* crate = box("crate", Vec3(0, 2, 0), Vec3(1));
    crate->add<RigidBody>();
    auto* crateLog = crate->add<NoticeLog>();
    steps(20);
    EXPECT_TRUE(crateLog->lines.empty()) << "still falling";
    steps(100);
    EXPECT_EQ(crateLog->lines, (std::vector<std::string>{"contact floor"}));
    EXPECT_EQ(groundLog->lines, (std::vector<std::string>{"contact crate"}));
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsContact, ContactsIgnoreTriggersAndComeAgainAfterABounce) {
    box("mist", Vec3(0, 1, 0), Vec3(3, 0.5f, 3), true);
    floor();
    SceneObject* crate = box("crate", Vec3(0, 2, 0), Vec3(1));
    auto* body = crate->add<RigidBody>();
    auto* log = crate->add<NoticeLog>();
    steps(120);
    EXPECT_EQ(log->count("contact mist"), 0);
    EXPECT_EQ(log->count("contact floor"), 1);
    body->setVelocity(Vec3(0, 5, 0));
    steps(120);
    EXPECT_EQ(log->count("contact floor"), 2);
}

TEST_F(PhysicsContact, AKinematicBodyTouchingAMoverRaisesContact) {
    SceneObject* jeep = box("jeep", Vec3(0, 1, -5), Vec3(2));
    auto* body = jeep->add<RigidBody>();
    body->isKinematic = true;
    auto* jeepLog = jeep->add<NoticeLog>();
    CharacterMover* deer = mover("deer", Vec3(0, 0, 0));
    auto* deerLog = deer->object().add<NoticeLog>();
    for (int i = 0; i < 100 && jeepLog->lines.empty(); ++i) {
        jeep->translate(Vec3(0, 0, 0.1f));
        steps(1);
    }
    EXPECT_EQ(jeepLog->lines, (std::vector<std::string>{"contact deer"}));
    EXPECT_EQ(deerLog->lines, (std::vector<std::string>{"contact jeep"}));
    EXPECT_NEAR(deer->object().position().z, 0.f, 1e-5f) << "physics never moves a mover";
}

TEST_F(PhysicsContact, LayersThatDoNotCollidePassThrough) {
    SceneObject* ground = floor();
    ground->setLayer(9);
    SceneObject* ghost = box("ghost", Vec3(0, 2, 0), Vec3(1));
    ghost->setLayer(8);
    ghost->add<RigidBody>();
    auto* log = ghost->add<NoticeLog>();
    world().setLayersCollide(8, 9, false);
    EXPECT_FALSE(world().layersCollide(9, 8));
    steps(100);
    EXPECT_LT(ghost->position().y, -5.f);
    EXPECT_TRUE(log->lines.empty());
    world().setLayersCollide(8, 9, true);
    EXPECT_TRUE(world().layersCollide(8, 9));
}

// ---- who hears an overlap ----------------------------------------------------------------------

struct PhysicsListener : PhysicsFixture {};

TEST_F(PhysicsListener, AnOverlapReachesWhoeverListensWhenAndWhereverTheListenerCameIn) {
    // The world only looks at overlaps that a component on one of the two objects hears; a
    // listener may be on either side, of any kind of collider, and come before or after.
    struct Case {
        const char* name;
        bool onZone;       // the listener is on the zone (else on the visitor)
        bool later;        // added once both are in the world and overlapping
        int visitorKind;   // 0 a static sphere, 1 a rigid body, 2 a mover, 3 another trigger
    };
    const Case cases[] = {
        {"zone, before, static visitor", true, false, 0},    {"zone, later, static visitor", true, true, 0},
        {"visitor, before, static visitor", false, false, 0}, {"visitor, later, static visitor", false, true, 0},
        {"zone, later, body", true, true, 1},                 {"body, later", false, true, 1},
        {"zone, later, mover", true, true, 2},                {"mover, later", false, true, 2},
        {"zone, later, other trigger", true, true, 3},        {"other trigger, later", false, true, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine.newEmptyScene("listen");
        SceneObject* zone = box("zone", Vec3(0), Vec3(2), true);
        SceneObject* visitor = nullptr;
        if (k.visitorKind == 2) {
            visitor = &mover("visitor", Vec3(0.5f, -0.5f, 0))->object();
        } else {
            visitor = sphere("visitor", Vec3(0.5f, 0, 0), 0.5f, k.visitorKind == 3);
            if (k.visitorKind == 1) visitor->add<RigidBody>()->useGravity = false;
        }
        SceneObject* ear = k.onZone ? zone : visitor;
        NoticeLog* log = k.later ? nullptr : ear->add<NoticeLog>();
        steps(2);
        if (k.later) log = ear->add<NoticeLog>();
        steps(1);
        const std::string other = k.onZone ? "visitor" : "zone";
        EXPECT_EQ(log->count("enter " + other), 1);
        EXPECT_GE(log->count("stay " + other), 1);
        visitor->setPosition(Vec3(20, 0, 0));
        steps(1);
        EXPECT_EQ(log->count("exit " + other), 1);
    }
}

// ---- one body ------------------------------------------------------------------------------

// An animal as the game builds one: a mover on the root, hit zones under a "Zones" child and a
// claw sphere on another child, all triggers that overlap each other.
struct PhysicsOneBody : PhysicsFixture {
    struct Animal {
        SceneObject* root;
        NoticeLog* head;
        NoticeLog* body;
        NoticeLog* claw;
    };
    NoticeLog* trigger(const std::string& name, SceneObject* parent, const Vec3& local, float size) {
        SceneObject* o = engine.createObject(name, parent);
        o->setLocalPosition(local);
        auto* b = o->add<BoxCollider>();
        b->size = Vec3(size);
        b->isTrigger = true;
        return o->add<NoticeLog>();
    }
    Animal animal(const std::string& name, const Vec3& at, bool withMover = true) {
        SceneObject* root = engine.createObject(name);
        root->setPosition(at);
        if (withMover) {
            auto* m = root->add<CharacterMover>();
            m->radius = 0.4f;
            m->height = 1.2f;
            m->center = Vec3(0, 0.6f, 0);
        }
        SceneObject* zones = engine.createObject("Zones", root);
        Animal a{root, trigger(name + "Head", zones, Vec3(0, 1, 0.6f), 0.6f), trigger(name + "Body", zones, Vec3(0, 0.8f, 0), 1.2f),
                 trigger(name + "Claw", root, Vec3(0, 0.9f, 1.f), 0.8f)};
        return a;
    }
};

TEST_F(PhysicsOneBody, AnAnimalsZonesAndClawNeverMeetEachOtherButMeetAnotherAnimals) {
    Animal bear = animal("bear", Vec3(0));
    Animal wolf = animal("wolf", Vec3(0, 0, 1.7f));  // the bear's claw reaches the wolf's body
    steps(2);
    EXPECT_EQ(bear.claw->countPrefix("enter bear"), 0);
    EXPECT_EQ(bear.head->countPrefix("enter bear"), 0);
    EXPECT_EQ(bear.body->countPrefix("enter bear"), 0);
    EXPECT_EQ(bear.claw->count("enter wolfBody"), 1);
    EXPECT_EQ(wolf.body->count("enter bearClaw"), 1);
    EXPECT_EQ(wolf.body->countPrefix("enter wolf"), 0);
}

TEST_F(PhysicsOneBody, WhatMakesOneBody) {
    // Under a mover or a rigid body everything is one body; under a plain object only parent
    // and child are kept apart, so sibling zones meet.
    struct Case {
        const char* name;
        int owner;  // 0 none, 1 mover, 2 rigid body
        bool meet;
    };
    for (const Case& k : {Case{"plain group", 0, true}, Case{"mover", 1, false}, Case{"rigid body", 2, false}}) {
        SCOPED_TRACE(k.name);
        engine.newEmptyScene("one-body");
        Animal a = animal("a", Vec3(0), k.owner == 1);
        if (k.owner == 2) {
            auto* rb = a.root->add<RigidBody>();
            rb->isKinematic = true;
        }
        steps(2);
        EXPECT_EQ(a.head->count("enter aBody") == 1, k.meet);
        EXPECT_EQ(a.claw->count("enter aBody") == 1, k.meet);
    }
}

TEST_F(PhysicsOneBody, ABodyChangesWithTheTree) {
    Animal bear = animal("bear", Vec3(0), false);
    Animal wolf = animal("wolf", Vec3(0, 0, 20));
    steps(1);
    ASSERT_EQ(bear.head->count("enter bearBody"), 1) << "a plain group: siblings meet";
    // A mover given to the group later makes one body of it: the zones part.
    auto* m = bear.root->add<CharacterMover>();
    m->center = Vec3(0, 1, 0);
    steps(1);
    EXPECT_EQ(bear.head->count("exit bearBody"), 1);
    // A zone taken from the wolf and hung on the bear (keeping where it is) meets the wolf's
    // zones now and no longer the bear's; and taken back, the other way round.
    SceneObject* wolfHead = &wolf.head->object();
    wolf.root->setPosition(Vec3(0, 0, 0.3f));
    steps(1);
    ASSERT_EQ(bear.body->count("enter wolfHead"), 1);
    ASSERT_EQ(wolf.head->countPrefix("enter wolf"), 0);
    wolfHead->setParent(bear.root, true);
    steps(1);
    EXPECT_EQ(bear.body->count("exit wolfHead"), 1);
    EXPECT_EQ(wolf.head->count("enter wolfBody"), 1);
    wolfHead->setParent(wolf.root, true);
    steps(1);
    EXPECT_EQ(wolf.head->count("exit wolfBody"), 1);
    EXPECT_EQ(bear.body->count("enter wolfHead"), 2);
}

} // namespace
} // namespace tg::test
