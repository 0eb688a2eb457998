#include "platform/kit/ShootingKitManager.h"

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace tg {

Ref<Component> ShootingKitManager::windSource;

const WindHolder* ShootingKitManager::wind() {
    Component* c = windSource.get();
    return c && !c->destroyed() ? dynamic_cast<const WindHolder*>(c) : nullptr;
}

void ShootingKitManager::publishWind(Engine& engine) {
    windSource.reset();
    Scene* scene = engine.scene();
    if (!scene) return;
    // Walk the tree rather than the live list: at scene start the holder may not have had
    // its creation step yet.
    scene->forEach([](SceneObject& o) {
        if (windSource || !o.activeInTree()) return;
        for (const auto& c : o.components())
            if (!c->destroyed() && dynamic_cast<WindHolder*>(c.get())) {
                windSource = Ref<Component>(c);
                return;
            }
    });
}

void ShootingKitManager::onCreate() { publishWind(engine()); }

TG_COMPONENT(ShootingKitManager) {}

} // namespace tg
