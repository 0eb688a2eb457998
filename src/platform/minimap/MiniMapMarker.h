#pragma once
// A mark on the mini-map for the object it sits on. Destroying the component removes the mark.

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace tg {

class MiniMapMarker : public Component {
public:
    std::string icon = "animal";
    Vec4 color{1, 0.3f, 0.2f, 1};
};

} // namespace tg
