#pragma once
// Who plays a mission started from the command line: the bot, or an idle player who only
// closes the briefing and then waits for the mission to end.

#include <memory>

namespace tg {

class Engine;

class MissionPlayer {
public:
    virtual ~MissionPlayer() = default;
    /// Called before every frame with the frame's input still empty: fill it as a player would.
    virtual void beforeFrame(Engine& engine) = 0;
};

/// Closes the briefing as soon as its button can be pressed, then does nothing.
std::unique_ptr<MissionPlayer> makeIdlePlayer();
/// Plays the mission as a fair player would.
std::unique_ptr<MissionPlayer> makeBotPlayer();

} // namespace tg
