#pragma once
// A guarded zone: an animal tagged "Target" that enters it ends the mission.

#include "platform/Component.h"

namespace tg {

class GameOverTrigger : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    void checkContract(ContractCheck& check) const override;
};

} // namespace tg
