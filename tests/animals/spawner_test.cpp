// Spawning into a running mission: distinct waypoints, the drop height, the target count, the
// heading of each copy, asking for more than the route holds, and the deer spawner.

#include "animals/AnimalField.h"
#include "animals/AnimalSpawner.h"
#include "animals/LoinMovement.h"

#include <algorithm>
#include <set>

namespace tg::test {
namespace {

// Checks that spawning puts copies on distinct waypoints, raises LevelManager::deers by the number
// really made, and logs a line when the route is full. The fixture creates one spawner on first
// use and keeps it, so repeated calls within a test draw on the same stock of free waypoints. A
// copy's waypoint is worked out from its position alone, which means droppedOnto has to be read
// before any frame lets the animal walk off. The second fixture swaps in another scene with a
// two-waypoint route and a deer spawner that sits under an inactive parent.
struct AnimalSpawning : AnimalField {
    AnimalSpawner* spawner() {
        if (!spawner_) {
            spawner_ = engine.createObject("Spawner")->add<AnimalSpawner>();
            frames(1);  // its set-up finds the route
        }
        return spawner_;
    }
    SceneObject* lion() { return engine.loadTemplate("animal_lion").get(); }
    std::vector<SceneObject*> roots(const std::string& name) const {
        std::vector<SceneObject*> out;
        // Copies are found by name among the scene's roots, and those already marked destroyed are
        // skipped so that they do not distort the counts.
        for (const auto& r : engine.scene()->roots())
            if (r->name() == name && !r->destroyed()) out.push_back(r.get());
        return out;
    }
    /// The waypoint a copy was dropped onto, or -1.
    int droppedOnto(const SceneObject& copy) const {
        // A copy matches waypoint i when it is exactly 2 units above it, give or take 1e-5. One
        // that has taken a single step no longer matches and gives -1.
        for (int i = 0; i < 5; ++i)
            if (glm::distance(copy.position(), waypoint(i)->position() + Vec3(0, 2, 0)) < 1e-5f) return i;
        return -1;
    }
    int spawnerLines() const {
        return static_cast<int>(std::count_if(Log::lines().begin(), Log::lines().end(), [](const std::string& l) {
            return l.find("AnimalSpawner") != std::string::npos;
        }));
    }

private:
    AnimalSpawner* spawner_ = nullptr;
};

TEST_F(AnimalSpawning, FourOnARouteOfFiveTakeWaypointsZeroToThreeOnceEachAndWalkOn) {
    LevelManager::deers = 3;
    spawner()->SpawnAnimal(lion(), 4);
    EXPECT_EQ(LevelManager::deers, 7);
    const auto lions = roots("Lion");
    ASSERT_EQ(lions.size(), 4u);
    // A multiset keeps duplicates, so two lions on one waypoint would show up as a mismatch.
    std::multiset<int> used;
    for (SceneObject* l : lions) used.insert(droppedOnto(*l));
    EXPECT_EQ(used, (std::multiset<int>{0, 1, 2, 3})) << "raised by 2 above distinct waypoints, never the last";
    // The drop waypoints are noted before the frame below moves the lions. One dropped on waypoint
    // 3 must then head for 4, so placed + 1 stays inside the route of five.
    std::vector<int> placed;
    for (SceneObject* l : lions) placed.push_back(droppedOnto(*l));
    frames(1);
    for (std::size_t i = 0; i < lions.size(); ++i)
        EXPECT_EQ(lions[i]->get<LoinMovement>()->currWayPoint.get(), waypoint(placed[i] + 1));
    EXPECT_EQ(spawnerLines(), 0);
}

TEST_F(AnimalSpawning, TwoCallsNeverShareAWaypointAndZeroMakesNothing) {
    // Zero and negative counts must leave the target count alone and use up no waypoints: the four
    // spawns that follow still fill 0 to 3.
    spawner()->SpawnAnimal(lion(), 0);
    spawner()->SpawnAnimal(lion(), -2);
    EXPECT_TRUE(roots("Lion").empty());
    EXPECT_EQ(LevelManager::deers, 0);
    spawner()->SpawnAnimal(lion(), 2);
    spawner()->SpawnAnimal(lion(), 2);
    std::set<int> used;
    for (SceneObject* l : roots("Lion")) used.insert(droppedOnto(*l));
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(AnimalSpawning, AskingForMoreThanTheRouteHoldsSpawnsWhatFitsAndSaysSoOnce) {
    // A route of five has four usable waypoints, so of six requested two are dropped. The target
    // count rises by the 4 that were made, not by 6, or the mission could not be completed.
    spawner()->SpawnAnimal(lion(), 6);
    EXPECT_EQ(roots("Lion").size(), 4u);
    EXPECT_EQ(LevelManager::deers, 4);
    EXPECT_EQ(spawnerLines(), 1);
    // The route is now full. Every further call adds one log line of its own, whatever number it
    // asked for, and changes nothing else.
    spawner()->SpawnAnimal(lion(), 1);
    EXPECT_EQ(roots("Lion").size(), 4u);
    EXPECT_EQ(LevelManager::deers, 4);
    EXPECT_EQ(spawnerLines(), 2);
    EXPECT_EQ(spawner()->GetSpawnPoint(), -1);
}

TEST_F(AnimalSpawning, ACopyThatCannotBeToldItsWaypointIsReportedAndStillCounted) {
    // This template has nothing that takes the waypoint message. The copy still appears and still
    // counts as a target, and the failure shows up only in the log.
    spawner()->SpawnAnimal(engine.loadTemplate("animal_beast").get(), 1);
    EXPECT_EQ(roots("Beast").size(), 1u);
    EXPECT_EQ(LevelManager::deers, 1);
    EXPECT_TRUE(Log::contains("message SetCurrWayPointIndex has no receiver"));
}

struct AnimalSpawnLevel : AnimalSpawning {
    std::string sceneName() const override { return "animal_spawn_level"; }
};

// The last waypoint is never used, so two waypoints leave room for one spawn, on WP0.
TEST_F(AnimalSpawnLevel, ARouteOfTwoHoldsOneSpawn) {
    spawner()->SpawnAnimal(lion(), 3);
    ASSERT_EQ(roots("Lion").size(), 1u);
    EXPECT_EQ(roots("Lion")[0]->position(), obj("/Route/WP0")->position() + Vec3(0, 2, 0));
    EXPECT_EQ(LevelManager::deers, 1);
    EXPECT_EQ(spawnerLines(), 1);
}

TEST_F(AnimalSpawnLevel, ADeerSpawnerAddsOneDeerAndOneTargetWhenItsLevelIsSwitchedOn) {
    // Starting from 5 rather than 0 shows that the deer spawner adds to the count instead of
    // setting it.
    LevelManager::deers = 5;
    frames(3);
    EXPECT_TRUE(roots("Deer").empty());
    EXPECT_EQ(LevelManager::deers, 5);
    obj("/Mission")->setActive(true);
    // No frame runs between switching the mission on and this lookup, so the deer must appear
    // during the activation itself.
    const auto deer = roots("Deer");
    ASSERT_EQ(deer.size(), 1u);
    EXPECT_EQ(LevelManager::deers, 6);
    SceneObject* spot = obj("/Mission/DeerSpot");
    EXPECT_EQ(deer[0]->position(), spot->position());
    EXPECT_GT(glm::dot(deer[0]->forward(), spot->forward()), 0.9999f);
    // A further second of frames shows that the spawner acts once and does not repeat each frame.
    frames(60);
    EXPECT_EQ(roots("Deer").size(), 1u);
    EXPECT_EQ(LevelManager::deers, 6);
}

} // namespace
} // namespace tg::test
