/*
 * Switches the Model on its own object on and off together with the component, logging each
 * change. An object without a Model is tolerated at run time and reported by the contract check.
 */
#include "targets/DeerHeart.h"

#include "platform/ContractCheck.h"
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

void DeerHeart::checkContract(ContractCheck& check) const {
    const Model* mesh = get<Model>();
    // The marker flag can only be tested once a Model is found, so at most one problem is told.
    if (!mesh) check.problem("DeerHeart shows the Model on its object, this object has none");
    else if (!mesh->marker) check.problem("DeerHeart's Model is no marker, so infrared would not show it inside the body");
}

TG_COMPONENT(DeerHeart) {}

} // namespace tg
