// The clip lists the scene check relies on: every clip an animal or shooter really plays in a
// busy scenario is on its class's list, named on the object whose clip animation plays it.

#include "animals/AnimalClips.h"
#include "animals/AnimalField.h"
#include "animals/AnimalMovement.h"
#include "animals/AnimalMovementFree.h"
#include "animals/DeerMovement.h"
#include "animals/Enemy.h"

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
        const std::set<std::string> listed(needs.clips.begin(), needs.clips.end());
        for (const std::string& clip : seen) EXPECT_TRUE(listed.count(clip)) << clip << " is played but not listed";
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
        const auto needs = clipNeedsOf(*hunter);
        ASSERT_TRUE(needs);
        EXPECT_EQ(needs->holder, &hunter->object());
        expectListed(seenWandering, *needs);
        expectListed(seenHunting, *needs);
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
    const auto needs = clipNeedsOf(*walker->get<DeerMovement>());
    ASSERT_TRUE(needs);
    EXPECT_EQ(needs->holder, walker);
    EXPECT_TRUE(needs->orChildren);
    expectListed(seen, *needs);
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
    const auto needs = clipNeedsOf(*e);
    ASSERT_TRUE(needs);
    EXPECT_EQ(needs->holder, o);
    expectListed(seen, *needs);
}

TEST_F(AnimalClips, OtherComponentsNeedNoClips) {
    EXPECT_FALSE(clipNeedsOf(*obj("/Route")->get<WaypointGroup>()));
}

} // namespace
} // namespace tg::test
