#pragma once
// Runs the game with no window: scripts, missions started directly, the bot.

#include "app/core/CommandLine.h"

#include <memory>

namespace tg {

class Engine;
class MissionPlayer;

/// The scenes folder: the option, else TALLGRASS_SCENES_DIR, else the folder the game was built with.
std::string resolveScenesDir(const Options& o);
/// Makes the engine the options ask for (scenes folder, data folder, seed).
struct EngineConfig makeEngineConfig(const Options& o);
/// The player --bot, --idle or --random asks for; nullptr for none.
std::unique_ptr<MissionPlayer> makeMissionPlayer(const Options& o);
/// Where a record of this run says it started: the mission, or the splash.
struct RecordStart recordStartOf(const Options& o);
/// Runs headless; returns the exit status.
int runHeadless(const Options& o);

} // namespace tg
