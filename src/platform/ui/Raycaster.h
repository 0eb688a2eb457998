#pragma once
// The switch that lets pointer and touch input reach a canvas's widgets.

#include "platform/Component.h"

namespace tg {

class Raycaster : public Component {};

} // namespace tg
