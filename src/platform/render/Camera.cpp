/*
 * Finds the camera to draw from by running the engine's live components through one pairwise
 * comparison.
 */
#include "platform/render/Camera.h"

#include "platform/Engine.h"

namespace tg {

Camera* Camera::main(const Engine& engine) {
    Camera* best = nullptr;
    for (Component* c : engine.liveComponents())
        if (auto* cam = dynamic_cast<Camera*>(c)) best = better(best, cam);
    return best;
}

Camera* Camera::better(Camera* best, Camera* other) {
    if (!other || other->destroyed() || !other->isActiveAndEnabled()) return best;
    // Strictly greater, so the earlier camera wins a tie: depths 0, 5, 5 pick the second.
    return !best || other->depth > best->depth ? other : best;
}

TG_COMPONENT(Camera) {
    TG_FIELD(c, fieldOfView);
    TG_FIELD(c, nearClip);
    TG_FIELD(c, farClip);
    TG_FIELD(c, depth);
}

} // namespace tg
