#pragma once
// Notes in the log when a bullet body touches the protected deer; it has no game effect.

#include "platform/Component.h"

namespace tg {

class AnimalPrey : public Component {
public:
    void onContact(Collider& other) override;
};

} // namespace tg
