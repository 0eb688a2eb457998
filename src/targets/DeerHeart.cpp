#include "targets/DeerHeart.h"

#include "platform/Log.h"
#include "platform/render/Model.h"

namespace tg {

void DeerHeart::onEnable() {
    Log::info("enable");
    if (auto* mesh = get<Model>()) mesh->setEnabled(true);
}

void DeerHeart::onDisable() {
    Log::info("disable");
    if (auto* mesh = get<Model>()) mesh->setEnabled(false);
}

TG_COMPONENT(DeerHeart) {}

} // namespace tg
