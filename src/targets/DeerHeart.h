#pragma once
// An infrared marker inside an animal: its mesh is drawn exactly while this component is enabled.

#include "platform/Component.h"

namespace tg {

class DeerHeart : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

} // namespace tg
