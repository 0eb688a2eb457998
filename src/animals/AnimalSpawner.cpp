#include "animals/AnimalSpawner.h"

#include "animals/WaypointGroup.h"
#include "mission/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <algorithm>

namespace tg {

TG_COMPONENT(AnimalSpawner) {}

namespace {
const Vec3 kDropHeight{0.f, 2.f, 0.f};  // copies start above their waypoint and fall onto the ground

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
} // namespace

void AnimalSpawner::onStart() { waypointGroup = Ref<WaypointGroup>(engine().findComponent<WaypointGroup>()); }

int AnimalSpawner::spawnsLeft() const {
    const WaypointGroup* route = waypointGroup.get();
    if (!route || route->count() == 0) return 0;
    const int usable = std::max(1, route->count() - 1);
    return std::max(0, usable - static_cast<int>(spawnlist.size()));
}

int AnimalSpawner::GetSpawnPoint() {
    if (spawnsLeft() == 0) return -1;
    const int last = waypointGroup->count() - 2;  // the last waypoint is never drawn
    do {
        spawnPoint = Random::range(0, last);
    } while (contains(spawnlist, spawnPoint));
    spawnlist.push_back(spawnPoint);
    return spawnPoint;
}

// Asking for more than the route holds spawns what fits: waiting for a free waypoint that
// can never come would hang the game.
void AnimalSpawner::SpawnAnimal(SceneObject* animal, int quantity) {
    if (!animal || quantity <= 0) return;
    const int made = std::min(quantity, spawnsLeft());
    if (made < quantity)
        Log::warning("AnimalSpawner on " + object().path() + ": asked for " + std::to_string(quantity) +
                     " animals, the route has room for " + std::to_string(made) + " more; spawning " +
                     std::to_string(made));
    for (int i = 0; i < made; ++i) spawnOne(*animal);
}

void AnimalSpawner::spawnOne(const SceneObject& animal) {
    const int index = GetSpawnPoint();
    SceneObject* waypoint = waypointGroup->at(index);
    spawnPosition = Ref<SceneObject>(waypoint);
    SceneObject* copy = engine().instantiate(animal, waypoint->position() + kDropHeight, waypoint->rotation());
    LevelManager::deers += 1;
    if (copy) copy->sendMessage("SetCurrWayPointIndex", index, true);
}

} // namespace tg
