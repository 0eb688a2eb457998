#include "animals/DeerSpawning.h"

#include "mission/LevelManager.h"
#include "platform/Engine.h"

namespace tg {

TG_COMPONENT(DeerSpawning) { c.field("deerInstance", &DeerSpawning::deerInstance); }

void DeerSpawning::onCreate() {
    engine().instantiate(deerInstance, object().position(), object().rotation());
    LevelManager::deers += 1;
}

} // namespace tg
