#pragma once
// A hostile shooter's bullet object: it lives 1.5 seconds of game time, or ends at once when
// it touches something tagged "Finish".

#include "platform/Component.h"

namespace tg {

class enemyBullet : public Component {
public:
    void onStart() override;
    void onContact(Collider& other) override;
};

} // namespace tg
