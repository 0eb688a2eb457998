#pragma once
// The shooting kit's gun, as far as the mission flow drives it: the scope's zoom steps,
// the step in use, whether the view is in the scope, and the crosshair switch. Firing
// lands here later; the game reaches the gun only through these members.

#include "platform/Component.h"

#include <vector>

namespace tg {

class Gun : public Component {
public:
    /// Fields of view of the scope's zoom steps, degrees; entry 0 is the widest.
    std::vector<float> zoomSteps;
    /// The step the scope uses while zooming.
    int zoomIndex = 0;
    /// The view is in the scope.
    bool zooming = false;

    /// Whether guns draw their crosshair; one switch for every gun (the pause menu hides it).
    static bool showCrosshair;

    /// Field of view of the current step; the widest step for an index out of range, 60 without steps.
    float zoomFieldOfView() const;
};

} // namespace tg
