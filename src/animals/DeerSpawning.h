#pragma once
// Puts one copy of its deer template at its own place when it is created (when the mission's
// level content is switched on), as one more target.

#include "platform/Component.h"
#include "platform/Registry.h"

namespace tg {

class DeerSpawning : public Component {
public:
    TemplateRef deerInstance;

    void onCreate() override;
    void checkContract(ContractCheck& check) const override;
};

} // namespace tg
