/*
 * Cools the dead animals in a view, remembering from one call to the next when they died.
 */
#include "app/render/BodyCooling.h"

#include "app/render/ThermalLook.h"
#include "platform/SceneObject.h"

namespace tg {

void BodyCooling::apply(WorldView& view) {
    seen_.clear();
    for (ModelDraw& d : view.models) {
        if (!d.animal || d.deadFor < 0.f || !d.source) continue;
        const std::uint64_t id = d.source->id();
        auto it = died_.find(id);
        const double died = it == died_.end() ? view.time - double(d.deadFor) : it->second;
        seen_.emplace(id, died);
        d.heat = d.warmth * ThermalLook::bodyHeat(true, float(view.time - died));
    }
    // Bodies absent this time are dropped; the next call clears the old table.
    died_.swap(seen_);
}

} // namespace tg
