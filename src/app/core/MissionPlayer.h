#pragma once
// Who plays a mission started from the command line: the bot, the random player, or an idle
// player who only closes the briefing and then waits for the mission to end. Each plays only
// by filling the frame's input record, as a person's hands would, so a run they play can be
// recorded and played back like anybody's.

#include "platform/Input.h"

#include <memory>

namespace tg {

class Engine;

class MissionPlayer {
public:
    virtual ~MissionPlayer() = default;
    /// Called before every frame with the frame's input still empty: fill it as a player
    /// would. The engine is there to look at; what the player does goes into `input`.
    virtual void beforeFrame(Engine& engine, Input& input) = 0;
};

/// Closes the briefing as soon as its button can be pressed, then does nothing.
std::unique_ptr<MissionPlayer> makeIdlePlayer();
/// Plays the mission as a fair player would.
std::unique_ptr<MissionPlayer> makeBotPlayer();

} // namespace tg
