#pragma once
// What the renderer draws for an object: a kind of procedural model ("deer", "lion", "tree",
// "rock", "box", "rifle", ...), its colour and size. Holds no game rules.

#include "platform/Component.h"

namespace tg {

class Model : public Component {
public:
    std::string kind = "box";
    Vec4 color{0.6f, 0.6f, 0.6f, 1.f};
    Vec3 size{1, 1, 1};
    /// Extra choice within a kind (tree species, rock shape), so scenes vary.
    int variant = 0;
    /// A marker: drawn at full heat and seen through whatever stands before it, so the infrared
    /// view shows it inside a body.
    bool marker = false;
};

} // namespace tg
