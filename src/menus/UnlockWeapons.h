#pragma once
// The buy button of a weapon entry in the shop: when the menu starts and the weapon is
// already owned, it takes itself away and makes the entry's select button usable.
//
// Scene contract: the object carries the buy button's Image and sits directly under its
// weapon entry, whose name is the weapon's ownership key ("1" to "4"); `select` is that
// entry's select button, with an Image disabled as built.

#include "platform/Component.h"

namespace tg {

class UnlockWeapons : public Component {
public:
    Ref<SceneObject> select;

    void onStart() override;
};

} // namespace tg
