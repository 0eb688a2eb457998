#pragma once
// The twenty missions' fixed data: the briefing the player reads and how many targets the
// mission starts with. Everything else that differs between missions is scene content,
// kept in the level manager's arrays.

#include <string_view>

namespace tg {

struct MissionInfo {
    std::string_view briefing;  // shown exactly as written, trailing blanks included
    int targets = 0;
};

inline constexpr int kMissionCount = 20;

/// Mission `number` (1 to 20); nullptr for any other number.
const MissionInfo* missionInfo(int number);

} // namespace tg
