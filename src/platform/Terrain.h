#pragma once
// The ground of a level: a square grid of heights made from seeded value noise, with flattened
// play areas and a water line. The physics world walks and shoots against it (TerrainCollider),
// the renderer draws it; both read the same grid, so what is seen is what is hit.
//
// The object's position is the terrain's minimum corner: grid sample (0, 0) sits at the object's
// x and z, and heights are measured up from the object's y. Rotation and scale are not used.
// Collision triangles split each cell along the diagonal from sample (x + 1, z) to (x, z + 1).

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace tg {

class Terrain : public Component {
public:
    int resolution = 129;         // samples along each side (2..4097)
    Vec3 size{256.f, 20.f, 256.f};  // x extent, greatest height of the noise, z extent
    int seed = 1;
    float roughness = 0.5f;       // how much each finer octave adds, relative to the one before
    int octaves = 4;              // layers of noise, each twice as fine (1..16)
    float featureSize = 64.f;     // width of the broadest hills, in world units
    /// Play areas: {x, z, radius, height}, x and z measured from the terrain's corner. Inside the
    /// radius the ground is exactly `height`; over another half radius it blends back into the hills.
    /// At most kMaxFlats are used.
    std::vector<Vec4> flats;
    static constexpr std::size_t kMaxFlats = 64;
    float waterLevel = -1000.f;   // the renderer draws water below this height (world y); -1000: none

    void onCreate() override;
    void checkContract(ContractCheck& check) const override;

    /// Builds the grid again from the fields (after changing them in code).
    void generate();

    /// Ground height (world y) at a world point, bilinear between samples; clamped to the edge outside.
    float heightAt(float worldX, float worldZ) const;
    /// Unit ground normal at a world point.
    Vec3 normalAt(float worldX, float worldZ) const;
    /// True when the world point lies over the grid.
    bool contains(float worldX, float worldZ) const;

    /// Samples per side of the grid as generated (resolution, made sane).
    int samplesPerSide() const;
    /// Heights above the object's y, row by row: index = z * samplesPerSide() + x.
    const std::vector<float>& heights() const;
    /// One sample; indices are clamped to the grid.
    float sample(int x, int z) const;
    /// World distance between neighbouring samples along x and along z.
    float cellSizeX() const;
    float cellSizeZ() const;
    /// The x and z extents as generated.
    float extentX() const;
    float extentZ() const;
    float minHeight() const;
    float maxHeight() const;
    /// Changes each time the grid is built; colliders rebuild their shape when it does.
    std::uint64_t revision() const;

private:
    void ensureGenerated() const;
    void build();

    std::vector<float> heights_;
    int samples_ = 0;
    float extentX_ = 0.f;
    float extentZ_ = 0.f;
    float minHeight_ = 0.f;
    float maxHeight_ = 0.f;
    std::uint64_t revision_ = 0;
};

} // namespace tg
