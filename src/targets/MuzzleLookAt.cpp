/*
 * Turns its object toward the player's second child on every frame, using the reference found at
 * start.
 */
#include "targets/MuzzleLookAt.h"

#include "platform/Engine.h"

namespace tg {

TG_COMPONENT(MuzzleLookAt) { TG_FIELD(c, lookobj); }

void MuzzleLookAt::onStart() {
    // Without a tagged player, lookobj keeps whatever was assigned to it.
    if (SceneObject* player = engine().findWithTag("Player")) lookobj = Ref<SceneObject>(player->child(1));
}

void MuzzleLookAt::onFrame() {
    if (SceneObject* target = lookobj.get()) object().lookAt(target->position());
}

} // namespace tg
