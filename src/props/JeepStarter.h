#pragma once
// The jeep of the moving-vehicle mission waits, parked and solid, at the start of its track
// while the briefing is read, so the hunter placed on its bed stands where the ride begins
// instead of dropping through it. This component belongs to the mission's content, which the
// level manager switches on when the hunt starts; it then switches the jeep's drive on.
//
// Scene contract: the jeep carries `MoveJeep` switched off ("enabled": false) and sits outside
// the mission's content; `jeep` names it.

#include "platform/Component.h"
#include "props/MoveJeep.h"

namespace tg {

class JeepStarter : public Component {
public:
    Ref<MoveJeep> jeep;  // the parked jeep's drive

    void onEnable() override;
};

} // namespace tg
