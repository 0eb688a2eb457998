#pragma once
// Puts copies of an animal template into the running mission at distinct, randomly drawn
// waypoints of the scene's route; each copy counts as one more target and walks on from its
// waypoint. The last waypoint is never used, so a route of c waypoints holds c - 1 spawns
// over the spawner's life (one for a route of one waypoint).

#include "platform/Component.h"

#include <vector>

namespace tg {

class WaypointGroup;

class AnimalSpawner : public Component {
public:
    /// Creates `quantity` copies of `animal`, or as many as the route still has room for
    /// (with one log line saying so).
    void SpawnAnimal(SceneObject* animal, int quantity);
    /// A waypoint index no earlier call has returned; -1 once every usable one is taken.
    int GetSpawnPoint();

    void onStart() override;

    /// Spawns this spawner can still make.
    int spawnsLeft() const;

private:
    void spawnOne(const SceneObject& animal);

    Ref<WaypointGroup> waypointGroup;
    Ref<SceneObject> spawnPosition;
    std::vector<int> spawnlist;  // waypoints used so far; never emptied
    int spawnPoint = 0;
};

} // namespace tg
