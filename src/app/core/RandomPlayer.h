#pragma once
// The random player does what a careless player might, at random but repeatably (its own
// seeded source, nothing drawn from the game's): it closes the briefing, then looks about,
// fires, steps the zoom, toggles infrared and pauses and resumes, and closes advertisements
// with the back key, only through the input record: keys, look, fire, zoom and the scene's
// buttons.

#include "app/core/MissionPlayer.h"

#include <cstdint>
#include <memory>

namespace tg {

/// What random players did, summed over the players that were given it.
struct RandomPlayStats {
    long shots = 0, zoomSteps = 0, infraredByButton = 0, infraredByKey = 0, pauses = 0, resumes = 0;
};

std::unique_ptr<MissionPlayer> makeRandomPlayer(std::uint64_t seed, RandomPlayStats* stats = nullptr);

} // namespace tg
