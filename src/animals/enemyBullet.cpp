/*
 * Sets the bullet's end once at start, so one that touches nothing with the tag still goes away
 * without any per-frame code.
 */
#include "animals/enemyBullet.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace tg {

TG_COMPONENT(enemyBullet) {}

namespace {
constexpr float kLifetime = 1.5f;  // seconds of game time
}

void enemyBullet::onStart() { engine().destroy(&object(), kLifetime); }

void enemyBullet::onContact(Collider& other) {
    if (other.object().tag() != "Finish") return;
    Log::info("Hit");
    engine().destroy(&object());
}

} // namespace tg
