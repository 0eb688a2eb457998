#pragma once
// A guarded zone around a deer: once animals tagged "Target" have stood in it for long
// enough all told, the deer dies and the mission ends.

#include "platform/Component.h"

namespace tg {

class DeerTriggered : public Component {
public:
    /// Forgets the stay time gathered so far. The zone itself never calls it.
    void OntriggerExit();

    void onTriggerStay(Collider& other) override;
    void checkContract(ContractCheck& check) const override;

private:
    double time = 0.0;  // each staying target counts double
    bool once = false;
};

} // namespace tg
