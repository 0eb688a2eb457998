#pragma once
// The random player and the soak. The random player does what a careless player might, at
// random but repeatably (its own seeded source, nothing drawn from the game's): it closes the
// briefing, then looks about, fires, steps the zoom, toggles infrared and pauses and resumes,
// only through the input record and the scene's buttons. The soak keeps a player playing
// mission after mission for a stretch of game time and checks, after every frame, that no
// transform has gone non-finite and that the scene's objects do not pile up.

#include "app/core/CommandLine.h"
#include "app/core/MissionPlayer.h"

#include <cstdint>
#include <memory>

namespace tg {

/// What random players did, summed over the players that were given it.
struct RandomPlayStats {
    long shots = 0, zoomSteps = 0, infraredByButton = 0, infraredByName = 0, pauses = 0, resumes = 0;
};

std::unique_ptr<MissionPlayer> makeRandomPlayer(std::uint64_t seed, RandomPlayStats* stats = nullptr);

/// The weapon a player who reached `mission` could have bought by then (500 coins a mission).
int weaponForMission(int mission);

/// Soaks for `o.soak` seconds of game time with the bot, the random player or the idle player:
/// mission `o.mission` over and over (by the end panel's replay button), or with no mission
/// given every mission from 1 to 20 in turn. Prints one summary line; non-zero on a violation.
int runSoak(Engine& engine, const Options& o, float dt);

} // namespace tg
