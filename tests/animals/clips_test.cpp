// The clip lists the scene check relies on: every clip an animal or shooter really plays in a
// busy scenario is on its class's list, named on the object whose clip animation plays it; and
// a mover's own contract check tells what its model lacks.

#include "animals/AnimalClips.h"
#include "animals/AnimalField.h"
#include "animals/AnimalMovement.h"
#include "animals/AnimalMovementFree.h"
#include "animals/DeerMovement.h"
#include "animals/Enemy.h"
#include "platform/ContractCheck.h"

#include <set>

namespace tg::test {
namespace {

struct AnimalClips : AnimalField {
    /// Clips seen playing on `clips` while running `n` frames, added to `seen`.
    void watch(const ClipAnimation& clips, int n, std::set<std::string>& seen) {
        for (int f = 0; f < n; ++f) {
            frames(1);
            for (std::size_t i = 0; i < clips.states().size(); ++i)
                if (clips.states()[i].playing) seen.insert(clips.clips[i].name);
        }
    }
    static void expectListed(const std::set<std::string>& seen, const ClipNeeds& needs) {
        std::set<std::string> listed;
        for (const NamedClip& c : needs.clips) listed.insert(c.clip);
        for (const std::string& clip : seen) EXPECT_TRUE(listed.count(clip)) << clip << " is played but not listed";
    }
    /// What the component's own contract check tells, one "PATH: what" each.
    std::vector<std::string> contract(const Component& c) {
        std::vector<std::string> out;
        ContractCheck check(engine, engine.scene()->roots(), [&](const SceneObject* at, const std::string& what) {
            out.push_back((at ? at->path() : std::string("/")) + ": " + what);
        });
        check.ask(c);
        c.checkContract(check);
        return out;
    }
};

TEST_F(AnimalClips, EveryClipOfTheWaypointFamilyIsListed) {
    engine.settings().setInt("StartDeerlevel", 12);  // a mission with a protected deer for all
    for (const char* cls : {"AnimalMovement", "AnimalMovementFree", "LoinMovement", "BearMovement", "WolfMovement"}) {
        SCOPED_TRACE(cls);
        putPlayer(Vec3(30, 0, 30));
        WaypointAnimal* wanderer = beast(cls, waypoint(0)->position());
        WaypointAnimal* hunter = beast(cls, Vec3(0, 0, 14));
        hunter->prey = true;
        if (auto* m = dynamic_cast<AnimalMovement*>(hunter)) m->wild = true;
        if (auto* f = dynamic_cast<AnimalMovementFree*>(hunter)) f->wild = true;
        std::set<std::string> seenWandering, seenHunting;
        watch(*clipsOf(*wanderer), 900, seenWandering);
        watch(*clipsOf(*hunter), 1, seenHunting);
        putPlayer(hunter->object().position() + Vec3(0, 0, -8));  // alarms both: roar, charge, attacks
        watch(*clipsOf(*hunter), 400, seenHunting);
        EXPECT_TRUE(seenHunting.count("roar") && seenHunting.count("preyBite") && seenHunting.count("Run"));
        const ClipNeeds needs = hunter->clipNeeds();
        EXPECT_EQ(needs.holder, &hunter->object());
        expectListed(seenWandering, needs);
        expectListed(seenHunting, needs);
        wanderer->object().setActive(false);
        hunter->object().setActive(false);
    }
}

TEST_F(AnimalClips, EveryDeerClipIsListedForTheModelBelowIt) {
    SceneObject* walker = copy("animal_deer", waypoint(0)->position());
    SceneObject* runner = copy("animal_deer", waypoint(2)->position());
    runner->get<DeerMovement>()->running = true;
    std::set<std::string> seen;
    for (SceneObject* d : {walker, runner}) watch(*d->child(0)->get<ClipAnimation>(), 600, seen);
    EXPECT_TRUE(seen.count("Run") && seen.count("aimPose"));
    const ClipNeeds needs = walker->get<DeerMovement>()->clipNeeds();
    EXPECT_EQ(needs.holder, walker);
    EXPECT_TRUE(needs.orChildren);
    expectListed(seen, needs);
}

TEST_F(AnimalClips, EveryShooterClipIsListed) {
    SceneObject* o = copy("animal_shooter", Vec3(0, 0, 0));
    auto* e = o->get<Enemy>();
    e->MoveAndShoot = true;
    std::set<std::string> seen;
    watch(*o->get<ClipAnimation>(), 300, seen);  // wandering
    putPlayer(o->position() + Vec3(0, 0, 12));
    watch(*o->get<ClipAnimation>(), 400, seen);  // running at the player and firing
    EXPECT_TRUE(seen.count("Chase") && seen.count("aimPose") && seen.count("Shoot"));
    const ClipNeeds needs = e->clipNeeds();
    EXPECT_EQ(needs.holder, o);
    expectListed(seen, needs);
}

TEST_F(AnimalClips, AMoverWhoseModelLacksWhatItPlaysIsToldAtTheMover) {
    SceneObject* deer = copy("animal_deer", waypoint(0)->position());
    auto* dm = deer->get<DeerMovement>();
    EXPECT_TRUE(contract(*dm).empty());
    dm->walkPose = "Trot";  // the model below the deer has no such clip
    EXPECT_EQ(contract(*dm), std::vector<std::string>{deer->path() + ": DeerMovement.walkPose plays \"Trot\", which the ClipAnimation lacks"});

    WaypointAnimal* lion = beast("LoinMovement", waypoint(1)->position());
    EXPECT_TRUE(contract(*lion).empty());
    lion->attackAnimations = {"attack0"};  // the repeat attacks start at clip 1
    for (AnimClip& c : clipsOf(*lion)->clips)
        if (c.name == "roar") c.loop = true;
    const auto told = contract(*lion);
    const std::string at = lion->object().path() + ": ";
    EXPECT_NE(std::find(told.begin(), told.end(), at + "LoinMovement.attackAnimations holds 1 clips, it needs at least 2"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), at + "LoinMovement: the roar clip \"roar\" loops, so the animal would never charge"),
              told.end());
    EXPECT_EQ(told.size(), 2u);
}

} // namespace
} // namespace tg::test
