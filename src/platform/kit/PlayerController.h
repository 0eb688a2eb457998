#pragma once
// The shooting kit's first-person controller: where the player looks (yaw and pitch) and
// the kick a hit gives the view. Looking and walking land here later; the kick is already
// part of the view the camera should use (viewPitch).

#include "platform/Component.h"

namespace tg {

class PlayerController : public Component {
public:
    float yaw = 0.f;    // degrees, about world up
    float pitch = 0.f;  // degrees, positive looks up
    /// What remains of the stun kicks, degrees of pitch on top of `pitch`.
    float stunOffset = 0.f;

    /// Kicks the view by `degrees` of pitch; the kick wears off by itself.
    void Stun(float degrees) { stunOffset += degrees; }
    /// The pitch the view shows this frame, kick included.
    float viewPitch() const { return pitch + stunOffset; }

    void onFrame() override;
};

} // namespace tg
