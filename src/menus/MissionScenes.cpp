/*
 * Looks up a mission's scene in a fixed table, after a range check that keeps the index inside it.
 */
#include "menus/MissionScenes.h"

namespace tg {

namespace {

constexpr int kMissions = 20;
constexpr const char* kSceneOf[kMissions] = {
    "2", "2", "2", "3", "3", "3", "3", "2", "3", "3",  // missions 1 to 10
    "2", "3", "2", "3", "2", "2", "3", "2", "3", "2",  // missions 11 to 20
};

} // namespace

const char* gameSceneForMission(int mission) {
    if (mission < 1 || mission > kMissions) return nullptr;
    // Missions count from 1: mission 8 reads index 7, which is "2".
    return kSceneOf[mission - 1];
}

} // namespace tg
