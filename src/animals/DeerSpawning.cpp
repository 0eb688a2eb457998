#include "animals/DeerSpawning.h"

#include "mission/LevelManager.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "targets/DamageManager.h"

namespace tg {

void DeerSpawning::checkContract(ContractCheck& check) const {
    if (!deerInstance) check.problem("DeerSpawning.deerInstance names no template");
    else if (!deerInstance.prototype->get<DamageManager>())
        check.problem("DeerSpawning copies \"" + deerInstance.name + "\", which cannot be killed (no DamageManager), so the mission never ends");
}

TG_COMPONENT(DeerSpawning) { TG_FIELD(c, deerInstance); }

// Only a deer that is really there counts: a target that cannot be shot would keep the
// mission from ever completing.
void DeerSpawning::onCreate() {
    if (engine().instantiate(deerInstance, object().position(), object().rotation())) LevelManager::deers += 1;
}

} // namespace tg
