#pragma once
// A group of game-scene buttons that vanishes while a failed level is being shown and comes
// back otherwise, in the same frame the flag changes.
//
// Scene contract: the object carries the CanvasGroup of the buttons it hides.

#include "platform/Component.h"

namespace tg {

class disablebuttons : public Component {
public:
    void onFrame() override;
};

} // namespace tg
