#pragma once
// Trees, built by code: a bark-textured trunk that tapers and forks into branches, and a crown
// of cut-out leaf cards (needle sprays tiered down a conifer, broad leaves in a rounded crown,
// a flat umbrella of small leaves on the savanna's thorn tree). Unit height, standing on the
// origin, the crown about 0.6 across, so a scene's size stretches it to the tree it wants.
// The crown's normals point out from its middle, so it is lit as a mass of leaves, not as
// flat cards. Pure CPU.

#include "app/render/Mesh.h"

namespace tg {

struct TreeMeshes {
    Mesh trunk;   // opaque, uv along the bark (u around, v up)
    Mesh crown;   // leaf cards, uv over the leaf picture; colour is the leaves' shade
    /// Heights (of the unit tree) where the crown starts and ends.
    float crownLow = 0.3f, crownHigh = 1.f;
};

class TreeBuilder {
public:
    enum class Shape { Conifer = 0, Broadleaf = 1, Umbrella = 2 };
    static Shape shapeOf(int variant);
    /// The tree of `variant` with leaves of `leaves` (the scene's colour) and bark `bark`.
    static TreeMeshes build(int variant, const Vec4& leaves, const Vec4& bark = {0.36f, 0.27f, 0.19f, 1.f});
};

} // namespace tg
