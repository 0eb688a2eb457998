#pragma once
// The ground of a terrain as the renderer paints it: its height and slope anywhere, which
// covers lie where (short and dry grass, earth, rock, sand, snow) and the colour they make
// together, varied across the land so it never reads as one colour. A copy of what it needs,
// so the ground's maps can be baked and its grass scattered away from the scene (on a worker
// thread). Pure CPU; the same terrain and look give the same ground everywhere.

#include "platform/Math.h"
#include "platform/render/SnowCover.h"

#include <cstdint>
#include <vector>

namespace tg {

class Terrain;

/// The colours and bands of a ground's covers (a GroundLook's values; its defaults when none).
struct GroundPalette {
    Vec3 grass{0.36f, 0.47f, 0.2f};
    Vec3 dryGrass{0.66f, 0.58f, 0.33f};
    Vec3 earth{0.45f, 0.36f, 0.25f};
    Vec3 rock{0.5f, 0.48f, 0.45f};
    Vec3 sand{0.72f, 0.66f, 0.5f};
    Vec3 snow{0.93f, 0.95f, 0.98f};
    float dryness = 0.2f, bareness = 0.12f, rockFrom = 0.16f, rockTo = 0.32f;
    float vegetation = 1.f, flowers = 0.3f;
};

/// Shares of each cover at a point; they add up to 1.
struct GroundLayers {
    float grass = 1.f, dry = 0.f, earth = 0.f, rock = 0.f, sand = 0.f, snow = 0.f;
    /// Under the water line (the sand there is wet and dark).
    bool underwater = false;
};

class GroundSampler {
public:
    GroundSampler() = default;
    /// Copies what the painting needs from `terrain` (generated), its look and the snow lying on it.
    GroundSampler(const Terrain& terrain, const GroundPalette& palette, std::vector<SnowPatch> snow);

    bool valid() const { return samples_ >= 2; }
    /// World height at (x, z) on the same triangles the ground is drawn and collided with.
    float height(float x, float z) const;
    /// Unit normal from the neighbouring samples (smooth across cells).
    Vec3 normal(float x, float z) const;
    GroundLayers layers(float x, float z) const;
    /// The covers' colour at (x, z), as it looks on screen before lighting, with the land's
    /// large and small variations in brightness and hue.
    Vec3 albedo(float x, float z, const GroundLayers& l) const;
    /// The share of the fine detail patterns at a point: grass, earth, rock, fine grain (sand, snow).
    static Vec4 detailWeights(const GroundLayers& l);

    const GroundPalette& palette() const { return palette_; }
    const Vec3& origin() const { return origin_; }
    float extentX() const { return extentX_; }
    float extentZ() const { return extentZ_; }
    float waterLevel() const { return water_; }  // world y; below -999: no water
    bool hasWater() const { return water_ > -999.f; }
    std::uint32_t seed() const { return seed_; }
    int samples() const { return samples_; }
    float sample(int x, int z) const;  // height above the origin, indices clamped
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }

    /// Smooth value noise of unit feature size in [0, 1], repeatable from `seed`.
    static float noise(float x, float z, std::uint32_t seed);

private:
    std::vector<float> heights_;
    int samples_ = 0;
    float extentX_ = 1, extentZ_ = 1, cellX_ = 1, cellZ_ = 1;
    float minHeight_ = 0, maxHeight_ = 0;
    Vec3 origin_{0, 0, 0};
    float water_ = -1000.f;
    std::uint32_t seed_ = 1;
    GroundPalette palette_;
    std::vector<SnowPatch> snow_;
};

} // namespace tg
