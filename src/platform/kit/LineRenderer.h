#pragma once
// A line through world points, drawn as a thin strip: the kit's debug traces of bullet rays.

#include "platform/Component.h"
#include "platform/Math.h"

#include <vector>

namespace tg {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;  // world space
    float width = 0.02f;
    Vec4 color{1, 0.2f, 0.2f, 1};
};

} // namespace tg
