#pragma once
// Fades a whole piece of interface: its alpha multiplies every widget below it.

#include "platform/Component.h"

namespace tg {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
};

} // namespace tg
