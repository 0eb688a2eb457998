#pragma once
// The root of a piece of interface. Its rectangles are laid out against a reference
// resolution and scaled to the screen; a disabled canvas draws nothing and takes no input.

#include "platform/Component.h"

namespace tg {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortOrder = 0;
};

} // namespace tg
