#pragma once
// An infrared marker inside an animal: its mesh is drawn exactly while this component is enabled.

#include "platform/Component.h"

namespace tg {

class DeerHeart : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    /// Its object draws a Model that is a marker, or infrared would not show it inside the body.
    void checkContract(ContractCheck& check) const override;
};

} // namespace tg
