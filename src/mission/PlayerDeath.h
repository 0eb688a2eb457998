#pragma once
// Rolls its object onto its side, a twentieth of the way every frame, while enabled.

#include "platform/Component.h"

namespace tg {

class PlayerDeath : public Component {
public:
    void onFrame() override;
};

} // namespace tg
