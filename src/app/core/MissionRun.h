#pragma once
// Starts mission N directly (as the menu would: stored mission and weapon, then its game
// scene) and runs it headless until it ends.

#include <cstddef>
#include <string>

namespace tg {

class Engine;
class FrameStep;
class MissionPlayer;

struct MissionResult {
    bool ended = false;
    bool complete = false;
    float seconds = 0.f;  // game time from the start of the scene
    float huntStart = -1.f;  // game time at which the briefing was dismissed; -1 if it never was
    std::string reason;   // why it failed
};

/// Watches a mission from its start to its end panel.
class MissionWatch {
public:
    explicit MissionWatch(const Engine& engine);
    /// After a frame: brings `r` up to date (game time, when the hunt began) and says whether
    /// the mission has ended, and how (ended, complete, reason).
    bool ended(MissionResult& r) const;

private:
    const Engine& engine_;
    double start_;
};

/// Stores the mission (and the weapon, when not 0) and loads its game scene. False with a log
/// line when the mission has no scene.
bool startMission(Engine& engine, int mission, int weapon);
/// Runs frames of `dt` through `step`, `player` at the controls, until the mission ends or
/// `limitSeconds` of game time pass.
MissionResult runMission(FrameStep& step, MissionPlayer& player, float dt, float limitSeconds);
/// The seconds a mission can take with somebody playing: its countdown, plus the briefing and
/// the end panels' delays (300 when the level manager has no countdown for it).
float missionTimeLimit(int mission);
/// "mission N: complete in S s" or "mission N: failed (REASON) at S s".
std::string describe(int mission, const MissionResult& r);

} // namespace tg
