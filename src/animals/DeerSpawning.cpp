#include "animals/DeerSpawning.h"

#include "mission/LevelManager.h"
#include "platform/Engine.h"

namespace tg {

TG_COMPONENT(DeerSpawning) { c.field("deerInstance", &DeerSpawning::deerInstance); }

// Only a deer that is really there counts: a target that cannot be shot would keep the
// mission from ever completing.
void DeerSpawning::onCreate() {
    if (engine().instantiate(deerInstance, object().position(), object().rotation())) LevelManager::deers += 1;
}

} // namespace tg
