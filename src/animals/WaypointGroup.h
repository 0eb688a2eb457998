#pragma once
// A waypoint route: the direct children of the route object, in child order, walked as a
// closed loop (after the last comes the first). Every animal and spawner takes the first
// route of the scene.

#include "platform/Component.h"

#include <vector>

namespace tg {

class WaypointGroup : public Component {
public:
    bool drawWaypoints = true;  // for the editing tools; the game never reads it
    std::vector<Ref<SceneObject>> wayPoints;

    void onStart() override;
    void checkContract(ContractCheck& check) const override;

    int count() const { return static_cast<int>(wayPoints.size()); }
    /// The waypoint at `index`, taken round the loop (one past the last is the first);
    /// nullptr on an empty route.
    SceneObject* at(int index) const;
    /// The index after `index`: one on, or back to 0 from the last.
    int next(int index) const { return index < count() - 1 ? index + 1 : 0; }

private:
    Ref<SceneObject> myTransform;
};

} // namespace tg
