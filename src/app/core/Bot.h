#pragma once
// The players of missions started from the command line. The idle player only closes the
// briefing. The bot plays as a fair player would: it closes the briefing, looks for the
// targets it can see from where it stands, turns to them, zooms, aims at a killing zone
// (leading a moving target and allowing for the drop), fires when the rifle is ready, and in
// a protection mission shoots the attackers nearest the protected deer first. It plays only
// through the player's own controls, by the input record: the view turned by look input, the
// scope set to a step, the trigger pulled.

#include "app/core/MissionPlayer.h"

namespace tg {

class IdlePlayer : public MissionPlayer {
public:
    void beforeFrame(Engine& engine, Input& input) override;

private:
    bool dismissed_ = false;
};

/// Presses the briefing's button when it can be pressed; true once pressed.
bool pressBriefingButton(Engine& engine, Input& input);

} // namespace tg
