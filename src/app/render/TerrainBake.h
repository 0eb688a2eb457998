#pragma once
// The ground's colour map, baked once from the heightfield when a terrain is loaded (and again
// when the sun moves to another light): every texel the covers' colour darkened by how shut
// in the ground is (ambient occlusion from the horizon around it), and in alpha how much of
// the sun reaches it past the hills and the trees' crowns. Far ground is lit from this alone;
// near ground adds the shadow map on top. Pure CPU, run on a worker thread.

#include "app/render/GroundSampler.h"
#include "app/render/Bitmap.h"

#include <span>
#include <vector>

namespace tg {

/// A tree as the bake sees it: where it stands, its crown's radius and its height.
struct TreeShade {
    Vec2 at{0, 0};
    float radius = 2.f;
    float height = 8.f;
};

class TerrainBake {
public:
    /// The colour map, `size` texels a side over the whole terrain (row 0 at the terrain's
    /// smallest z, column 0 at its smallest x). Without `shade`, only the covers' colour (no
    /// hollows, no shadows): a quick first map. The trees' shade is worked out `bandRows`
    /// rows at a time, the same map whatever the band.
    static Bitmap colourMap(const GroundSampler& ground, const Vec3& towardSun, int size,
                            std::span<const TreeShade> trees, bool shade = true, int bandRows = kBandRows);
    /// Rows of the map whose trees' shade is held at once (a quarter MiB a grid at 1024 a side).
    static constexpr int kBandRows = 64;
    /// How much sun reaches each grid sample past the hills (0..1), soft at shadow edges.
    static std::vector<float> sunVisibility(const GroundSampler& ground, const Vec3& towardSun);
    /// How open to the sky each grid sample is (1 open, lower in hollows and under slopes).
    static std::vector<float> openness(const GroundSampler& ground);
};

} // namespace tg
