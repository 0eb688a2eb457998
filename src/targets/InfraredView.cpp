/*
 * Looks up the mission's animals, walks from the level object to each animal and on to its two
 * markers, and sets their active state. The tables supply the indices and paths, so this code only
 * follows them and reports the first step that leads nowhere.
 */
#include "targets/InfraredView.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "targets/InfraredTables.h"

namespace tg {
namespace {

void reportBroken(int mission, const std::string& path, const std::string& step) {
    Log::error("infrared: mission " + std::to_string(mission) + ": no object at " + path + " (" + step + ")");
}

} // namespace

bool switchMissionMarkers(SceneObject* levelObject, int mission, bool active) {
    const auto& animals = markedAnimals(mission);
    // Tested before the level object, so a mission without markers succeeds even when levelObject
    // is null.
    if (animals.empty()) return true;
    const std::string verb = active ? "activating" : "deactivating";
    if (!levelObject) {
        // Missions count from 1 and level entries from 0, so mission 4 is reported as level entry
        // 3.
        reportBroken(mission, "level entry " + std::to_string(mission - 1), verb + " markers");
        return false;
    }
    bool first = true;
    for (const auto& animal : animals) {
        SceneObject* a = levelObject->child(static_cast<std::size_t>(animal.childIndex));
        if (!a) {
            reportBroken(mission, levelObject->path() + " child " + std::to_string(animal.childIndex), verb + " markers");
            return false;
        }
        const auto& paths = markerPaths(animal.layout);
        SceneObject* markers[2] = {nullptr, nullptr};
        for (int m = 0; m < 2; ++m) {
            markers[m] = a->childAt(paths[static_cast<std::size_t>(m)]);
            if (!markers[m]) {
                reportBroken(mission, a->path() + " " + childPathText(paths[static_cast<std::size_t>(m)]),
                             verb + (m == 0 ? " the first marker" : " the second marker"));
                return false;
            }
            // Each marker is switched as soon as it is found. If the second path is broken, the
            // first marker of that animal has already changed.
            markers[m]->setActive(active);
        }
        // Switching off in mission 7 names the first animal's two markers.
        if (!active && mission == 7 && first) {
            Log::info(markers[0]->name());
            Log::info(markers[1]->name());
        }
        first = false;
    }
    return true;
}

} // namespace tg
