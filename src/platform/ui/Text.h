#pragma once
// A line or block of text on the interface.

#include "platform/Component.h"

namespace tg {

class Text : public Component {
public:
    std::string text;
    Vec4 color{1, 1, 1, 1};
    float fontSize = 28.f;
    /// 0 left, 1 centre, 2 right.
    int alignment = 1;
};

} // namespace tg
