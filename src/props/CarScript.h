#pragma once
// Vehicle boarding: a trigger zone on a vehicle that swaps the on-foot player's camera and
// controls for the vehicle's when the player walks in, and swaps back when something leaves.
//
// Scene contract: the component's object carries a trigger collider and is named after the
// vehicle's number, "1" to "6" (carNo 0 to 5; any other name keeps the last carNo). The
// on-foot player's collider is tagged "person". innerPanels holds one panel per vehicle,
// indexed by carNo; rccCamera, vehiclePanel, person, personCamera and controlsCanvas are
// the objects it switches. grage is carried for the scene and read by nothing.

#include "platform/Component.h"

#include <vector>

namespace tg {

class CarScript : public Component {
public:
    Ref<SceneObject> grage;
    Ref<SceneObject> rccCamera;
    Ref<SceneObject> vehiclePanel;
    Ref<SceneObject> person;
    Ref<SceneObject> personCamera;
    /// The vehicle boarded last; shared by every vehicle and kept across scenes.
    static int carNo;
    std::vector<Ref<SceneObject>> innerPanels;
    Ref<SceneObject> controlsCanvas;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void checkContract(ContractCheck& check) const override;

    /// 0 to 5 for a vehicle named "1" to "6"; -1 for any other name.
    static int vehicleIndex(const std::string& name);
};

} // namespace tg
