#pragma once
// The shooting kit's per-scene manager. At scene start it publishes the scene's wind holder
// in one slot that every bullet reads when it is made.

#include "platform/Component.h"
#include "platform/kit/WindHolder.h"

namespace tg {

class ShootingKitManager : public Component {
public:
    /// The published wind holder: an active one of the scene at its start; nullptr when the
    /// scene had none or it is gone.
    static const WindHolder* wind();
    /// Looks for an active wind holder in the running scene and publishes it (or nothing).
    static void publishWind(Engine& engine);

    void onCreate() override;

private:
    static Ref<Component> windSource;
};

} // namespace tg
