#pragma once
// The clips each animal and shooter class plays, for checking that a scene's models carry
// them: which object's clip animation must have which clip names.

#include <optional>
#include <string>
#include <vector>

namespace tg {

class Component;
class SceneObject;

struct ClipNeeds {
    const SceneObject* holder = nullptr;  // whose clip animation plays them
    bool orChildren = false;              // the first clip animation on the holder or below it
    std::vector<std::string> clips;       // empty names are left out
};

/// What `c` needs, or nothing when `c` is not one of the moving classes.
std::optional<ClipNeeds> clipNeedsOf(const Component& c);

} // namespace tg
