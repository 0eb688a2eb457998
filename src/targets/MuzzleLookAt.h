#pragma once
// Keeps a gun's muzzle point turned at the player, so shots along its forward axis travel
// toward the player however the shooter's body is turned.

#include "platform/Component.h"

namespace tg {

class MuzzleLookAt : public Component {
public:
    /// The target to face; set before the first frame to the player's child 1.
    Ref<SceneObject> lookobj;

    void onStart() override;
    void onFrame() override;
};

} // namespace tg
