#pragma once
// Which game scene holds which mission. The loading screen and the command line's
// --mission both read it here, so the two never disagree.

namespace tg {

/// "2" or "3" for missions 1 to 20; nullptr for any other number.
const char* gameSceneForMission(int mission);

} // namespace tg
