#pragma once
// The safari jeep of the moving-vehicle mission: drives straight ahead along its own forward
// axis at 1 unit per second of game time while its object is active. No route, no end.
//
// Scene contract: put it on the jeep's root object; give the jeep a collider if a "Target"
// animal touching it should be noticed (it only writes "Game Over" to the log). The rider is
// placed by the mission's spawn point, not by this component.

#include "platform/Component.h"

namespace tg {

class MoveJeep : public Component {
public:
    void onFrame() override;
    void onContact(Collider& other) override;
};

} // namespace tg
