#pragma once
// A view into the world. The renderer draws from the enabled camera of highest depth.

#include "platform/Component.h"

namespace tg {

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 3000.f;
    int depth = 0;

    /// The camera the picture is drawn from: enabled, active, highest depth (first in creation
    /// order on a tie); nullptr when there is none.
    static Camera* main(const Engine& engine);
    /// Of `best` so far and `other`, the one main() would pick (taken in creation order).
    static Camera* better(Camera* best, Camera* other);
};

} // namespace tg
