#include "props/snowFollow.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tg {

void snowFollow::onStart() { buss = Ref<SceneObject>(engine().findWithTag("Player")); }

void snowFollow::onFrame() {
    SceneObject* player = buss.get();
    if (!player) {
        // A scene without its player: say so once instead of every frame.
        if (!complained_) Log::error(object().path() + ": snowFollow found no object tagged \"Player\"");
        complained_ = true;
        return;
    }
    const Vec3 p = player->position();
    temp = Vec3(p.x, p.y + kHeight, p.z);
    object().setPosition(temp);
}

TG_COMPONENT(snowFollow) {}

} // namespace tg
