#pragma once
// The sun of a scene: the world is lit along its object's forward direction. Where a scene
// has none, the renderer keeps its own afternoon sun.

#include "platform/Component.h"

namespace tg {

class Light : public Component {};

} // namespace tg
