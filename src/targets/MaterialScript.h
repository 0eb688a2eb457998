#pragma once
// The deer's two skins for the infrared missions: the normal material and the infrared one.
// The infrared toggle switches them; play start puts the deer in their normal skin once.
//
// Scene: one in the game scene; `DeerMat` holds at least two material names (normal, infrared);
// the switched deer are children of the mission's level object, each with its skinned mesh
// on its child 0.

#include "platform/Component.h"

#include <string>
#include <vector>

namespace tg {

class MaterialScript : public Component {
public:
    std::vector<std::string> DeerMat;
    static Ref<MaterialScript> instance;

    /// Every deer of the mission gets its normal skin (DeerMat entry 0).
    void MaterialActiveInStartFunc();
    /// Every deer of the mission gets its infrared skin (DeerMat entry 1).
    void MaterialActiveFunc();

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

private:
    void setMaterial(std::size_t entry);
    bool once = false;
};

} // namespace tg
