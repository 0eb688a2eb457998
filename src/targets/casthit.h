#pragma once
// One hit of a bullet's ray while the hits are put in order of distance.

#include <string>

namespace tg {

struct casthit {
    int index = 0;         // position of the hit in the ray's result
    float distance = 0.f;  // from the firing point to the hit point
    std::string name;      // the collider's object name
};

} // namespace tg
