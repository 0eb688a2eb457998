#include "mission/PlayerDeath.h"

#include "platform/Math.h"

namespace tg {

void PlayerDeath::onFrame() {
    const Quat q = object().rotation();
    // The rotation's raw components stand in for angles here, so the target always sits
    // within a degree or so of lying flat on the right side (roll -90).
    const Quat target = eulerDegrees(Vec3(q.x, q.y, q.z - 90.f));
    object().setRotation(slerpClamped(q, target, 0.05f));
}

TG_COMPONENT(PlayerDeath) {}

} // namespace tg
