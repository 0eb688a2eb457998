#pragma once
// How long each body in the picture has been dead, remembered from frame to frame: a death
// clip stops counting when it ends, a body goes on cooling. The first frame a body is seen
// dead fixes when it died (its clip's time back from then); from then on its warmth falls by
// the scaled game time since, until it is gone from the picture.

#include "app/render/SceneView.h"

#include <cstdint>
#include <unordered_map>

namespace tg {

class BodyCooling {
public:
    /// Sets the warmth of every dead animal of `view` by how long ago it died.
    void apply(WorldView& view);
    std::size_t tracked() const { return died_.size(); }

private:
    std::unordered_map<std::uint64_t, double> died_, seen_;
};

} // namespace tg
