#include "platform/kit/PlayerController.h"

namespace tg {

void PlayerController::onFrame() {
    // A twentieth of what remains, every frame: a sharp kick that settles in about a second.
    stunOffset -= stunOffset / 20.f;
}

TG_COMPONENT(PlayerController) {
    c.field("yaw", &PlayerController::yaw);
    c.field("pitch", &PlayerController::pitch);
    c.field("stunOffset", &PlayerController::stunOffset);
    c.op("Stun", &PlayerController::Stun);
}

} // namespace tg
