#pragma once
// Snow lying on the ground over a rectangle of the level: centred on its object, `size` across
// (x and z), thinning out over `edge` metres at its borders with a ragged line. Flat ground
// takes it first, steep rock stays bare; the grass under it is buried and trees in it carry
// snow on their tops. The renderer reads it; nothing in the game depends on it.

#include "platform/Component.h"

namespace tg {

/// Where a snow cover lies, as plain values (the renderer bakes it away from the scene).
struct SnowPatch {
    Vec2 centre{0, 0};
    Vec2 size{100.f, 100.f};
    float edge = 20.f;
    float amount = 1.f;

    /// The cover at world point (x, z) before slope is taken into account, 0..1, with the
    /// border's ragged line from fixed noise.
    float coverAt(float x, float z) const;

    bool operator==(const SnowPatch&) const = default;
};

class SnowCover : public Component {
public:
    Vec2 size{100.f, 100.f};
    float edge = 20.f;
    /// How much of the ground it covers where it lies fully, 0..1.
    float amount = 1.f;

    SnowPatch patch() const;
};

} // namespace tg
