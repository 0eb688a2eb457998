#include "props/MoveJeep.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace tg {

void MoveJeep::onFrame() {
    // Scaled time, so pause and the end panels (time scale 0) park the jeep.
    SceneObject& jeep = object();
    jeep.translate(jeep.forward() * engine().time().deltaTime);
}

void MoveJeep::onContact(Collider& other) {
    if (other.object().tag() == "Target") Log::info("Game Over");
}

TG_COMPONENT(MoveJeep) {}

} // namespace tg
