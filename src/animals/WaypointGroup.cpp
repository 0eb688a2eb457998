/*
 * Rebuilds the route's list from its object's direct children at start; lookups then wrap round
 * that list.
 */
#include "animals/WaypointGroup.h"

#include "platform/ContractCheck.h"
#include "platform/Registry.h"

namespace tg {

void WaypointGroup::checkContract(ContractCheck& check) const {
    if (object().childCount() == 0) check.problem("the route has no waypoints");
}

TG_COMPONENT(WaypointGroup) {
    TG_FIELD(c, drawWaypoints);
    TG_FIELD(c, wayPoints);
}

void WaypointGroup::onStart() {
    myTransform = Ref<SceneObject>(&object());
    wayPoints.clear();
    for (const auto& child : object().children()) wayPoints.emplace_back(child);
}

SceneObject* WaypointGroup::at(int index) const {
    const int n = count();
    if (n == 0) return nullptr;
    // C++ remainders keep the sign, so a second modulo is needed: with 4 waypoints, -1 gives 3.
    const int wrapped = ((index % n) + n) % n;
    return wayPoints[static_cast<std::size_t>(wrapped)].get();
}

} // namespace tg
