/*
 * Answers a mission number with that mission's briefing and target count from a table built at
 * compile time. A row's position is its mission number, so inserting or reordering rows renumbers
 * every mission after the change. The table's length is kMissionCount: an extra row does not
 * compile, while a missing one leaves a last entry with an empty briefing and 0 targets.
 */
#include "mission/MissionTable.h"

namespace tg {
namespace {

// Several briefings end in a blank and mission 7 has no blank after its comma: they are
// typed out letter for letter, so the text here is the text on screen.
constexpr MissionInfo kMissions[kMissionCount] = {
    {"Hunt down two deers within time to complete the level.", 2},
    {"Hunt 2 Deers within time. Use Infrared to target Brain and Heart.", 2},
    {"Hunt down three deers within time. Use Infrared to target Brain and Heart. ", 3},
    {"Hunt down three Lions within given time. ", 3},
    {"Hunt down three Lions within given time and stay unharmed. ", 3},
    {"Hunt down four deers by shooting from the moving safari jeep.", 3},
    {"It's Time to show your Hunting Skills,hunt three deers with HEAD-SHOT. Use Infrared!", 3},
    {"Kill 3 lions to complete the level and stay unharmed.", 3},
    {"Kill three Deers with HEAD-SHOT. Use Infrared! ", 3},
    {"Improve your hunting skills by hunting down three deers.", 3},
    {"Deadly Mission! There are lions everywhere, Kill them in time.", 4},
    {"Protect Deer from wild animals within given time. ", 3},
    {"Protect Deer from wild animals within given time. ", 4},
    {"Kill four Deers with HEAD-SHOT. Use Infrared!", 4},
    {"There are plenty of animals that are going to attack you, Eliminate all targets before they kill you.", 5},
    {"Protect Deer from wild animals within given time. ", 5},
    {"Kill five Deers with HEAD-SHOT. Use Infrared! ", 5},
    {"There are plenty of animals that are going to attack you, Eliminate all targets before they kill you.", 6},
    {"Hunt Six Deers with HEAD-SHOT. Use Infrared! ", 6},
    {"There are plenty of animals that are going to attack you, Eliminate all targets before they kill you.", 6},
};

} // namespace

// The range test comes before the subtraction: 20 gives row 19, while 0 and 21 give nullptr, which
// the caller has to handle. The pointer leads into static storage, so it stays valid and must not
// be freed.
const MissionInfo* missionInfo(int number) {
    if (number < 1 || number > kMissionCount) return nullptr;
    return &kMissions[number - 1];
}

} // namespace tg
