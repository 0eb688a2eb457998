#pragma once
// Keeps a snowfall effect hovering 15 units above the player, so snow falls around the
// player wherever the player goes. Set directly every frame: it never lags.
//
// Scene contract: put it on the snowfall object; the scene has one active object tagged
// "Player" when the component starts (it is looked up once).

#include "platform/Component.h"
#include "platform/Math.h"

namespace tg {

class snowFollow : public Component {
public:
    void onStart() override;
    void onFrame() override;

    static constexpr float kHeight = 15.f;

private:
    Ref<SceneObject> buss;
    Vec3 temp{0, 0, 0};
    bool complained_ = false;
};

} // namespace tg
