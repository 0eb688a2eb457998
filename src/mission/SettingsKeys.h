#pragma once
// The keys of the stored settings, the only state that outlives a scene. Keys are
// case-sensitive; integer reads name their default where the rules give one.

namespace tg::keys {

inline constexpr const char* kStartDeerlevel = "StartDeerlevel";        // chosen mission, 1 to 20
inline constexpr const char* kDeerLevelCompleted = "DeerLevelCompleted";  // highest unlocked mission
inline constexpr const char* kSniper = "Sniper";                        // chosen weapon, 1 to 4
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kVolume = "Volume";                        // 1 sound on, 0 off
inline constexpr const char* kFirstTime = "FirstTime";

} // namespace tg::keys
