#include "platform/kit/RangeFinder.h"

#include "platform/Engine.h"
#include "platform/kit/Gun.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"

#include <limits>

namespace tg {

namespace {

/// The body the range finder is carried by: the nearest object up the tree with a mover
/// (the hunter), or its own object when there is none.
const SceneObject* carrierOf(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->get<CharacterMover>()) return p;
    return &o;
}

} // namespace

void RangeFinder::measure() {
    range = -1.f;
    const float reach = std::max(maxRange, 0.f);
    if (reach <= 0.f) return;
    engine().physics().raycastAll(object().position(), object().forward(), reach, hits_, kAllLayers, false);
    const SceneObject* carrier = carrierOf(object());
    float nearest = std::numeric_limits<float>::infinity();
    for (const RayHit& h : hits_) {
        if (!h.collider || h.distance >= nearest) continue;
        const SceneObject& met = h.collider->object();
        if (&met == carrier || met.isDescendantOf(carrier)) continue;
        nearest = h.distance;
    }
    if (nearest <= reach) range = nearest;
}

void RangeFinder::onFrame() {
    if (const Gun* gun = get<Gun>(); gun && !gun->zooming) {
        range = -1.f;
        return;
    }
    measure();
}

TG_COMPONENT(RangeFinder) {
    TG_FIELD(c, maxRange);
    TG_FIELD(c, range);
}

} // namespace tg
