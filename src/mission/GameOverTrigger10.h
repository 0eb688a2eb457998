#pragma once
// A guarded zone that also brings deer in one by one, every 5 seconds from the last entry
// backward (entry 0 never). A "Target" that enters it is removed and ends the mission.

#include "platform/Component.h"

#include <vector>

namespace tg {

class GameOverTrigger10 : public Component {
public:
    std::vector<Ref<SceneObject>> deers;

    void ActivateDeers();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void checkContract(ContractCheck& check) const override;

private:
    int i = 0;  // deer activated so far, plus one
};

} // namespace tg
