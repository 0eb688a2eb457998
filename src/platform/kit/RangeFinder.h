#pragma once
// The scope's range finder: how far the eye is from what lies under the reticle. Each frame
// while its gun looks through the scope it casts one ray from its object along its view and
// keeps the distance to the first solid thing there (the ground, a rock, a tree, an animal's
// body), passing through triggers and through the carrier's own body. The scope shows the
// reading; nothing in the game acts on it.

#include "platform/Component.h"
#include "platform/physics/PhysicsWorld.h"

#include <vector>

namespace tg {

class RangeFinder : public Component {
public:
    /// Farthest reading, metres; beyond it (or into the sky) there is none.
    float maxRange = 2000.f;
    /// The last reading, metres; below 0 when there is none (out of the scope, nothing met).
    float range = -1.f;

    /// Measures now, whatever the gun does.
    void measure();
    void onFrame() override;
    void onDisable() override { range = -1.f; }

private:
    std::vector<RayHit> hits_;  // kept from frame to frame: a steady frame allocates nothing
};

} // namespace tg
