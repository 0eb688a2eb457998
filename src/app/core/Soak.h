#pragma once
// The soak keeps a player playing mission after mission for a stretch of game time and
// checks, after every frame, that no transform has gone non-finite and that the scene's
// objects do not pile up.

#include "app/core/CommandLine.h"

namespace tg {

class FrameStep;

/// The weapon a player who reached `mission` could have bought by then (500 coins a mission).
int weaponForMission(int mission);

/// Soaks for `o.soak` seconds of game time with the bot, the random player or the idle player:
/// mission `o.mission` over and over (by the end panel's replay button), or with no mission
/// given every mission from 1 to 20 in turn. Prints one summary line; non-zero on a violation.
int runSoak(FrameStep& step, const Options& o, float dt);

} // namespace tg
