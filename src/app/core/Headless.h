#pragma once
// Runs the game with no window: scripts, missions started directly, the bot.

#include "app/core/CommandLine.h"

namespace tg {

class Engine;

/// The scenes folder: the option, else TALLGRASS_SCENES_DIR, else the folder the game was built with.
std::string resolveScenesDir(const Options& o);
/// Makes the engine the options ask for (scenes folder, data folder, seed).
struct EngineConfig makeEngineConfig(const Options& o);
/// Runs headless; returns the exit status.
int runHeadless(const Options& o);

} // namespace tg
