#pragma once
// The terrain's collision triangles, asked directly instead of through Bullet's general
// convex tests, where the question is simple enough to answer exactly: how high the ground
// is, how high and low it gets under a box, where a sphere moving along a line first touches
// it, and how deep a sphere is in it. The character mover asks these of its foot (see
// CharacterMover.cpp) and trigger zones resting on or hanging over the ground ask the
// first three (see TriggerContacts.h).
//
// The triangles are exactly Bullet's: two per cell, split along the diagonal from sample
// (x + 1, z) to (x, z + 1), at the heights the terrain collider handed Bullet.

#include "platform/Math.h"

#include <vector>

namespace tg::detail {

/// The grid a terrain collider gave Bullet, and the height range Bullet centres it on.
struct HeightGrid {
    std::vector<float> heights;  // row by row: index z * samples + x
    int samples = 0;
    float cellX = 1.f;
    float cellZ = 1.f;
    float lo = 0.f;  // the lowest and highest heights Bullet was told; it centres the grid
    float hi = 0.f;  // halfway between them
};

/// Where a sphere sweep first met the ground.
struct GroundHit {
    float fraction = 1.f;  // of the sweep, 0..1
    Vec3 point{0.f};       // on the ground
    Vec3 normal{0.f, 1.f, 0.f};  // from the ground toward the sphere
};

/// A height grid where its collision object stands: `centre` is the object's origin, which
/// Bullet puts at the middle of the grid's box.
class HeightfieldView {
public:
    HeightfieldView(const HeightGrid& grid, const Vec3& centre);

    /// True when (x, z) lies over the grid.
    bool contains(float x, float z) const;
    /// World height of the triangles at (x, z), which must lie over the grid.
    float surfaceY(float x, float z) const;
    /// The lowest and highest ground under the rectangle [x0, x1] x [z0, z1] (exact, since the
    /// triangles are flat); false when the rectangle misses the grid.
    bool rangeUnder(float x0, float z0, float x1, float z1, float& lowY, float& highY) const;
    /// The first touch of a sphere of `radius` moving from `from` to `to`, skipping triangles
    /// whose touch it meets while moving away from or along them (`normal` . motion > -1e-3),
    /// as the mover's sweeps do. A sphere that already touches a triangle it moves into meets
    /// it at fraction 0.
    bool sweepSphere(const Vec3& from, const Vec3& to, float radius, GroundHit& hit) const;
    /// How deep a sphere is in the ground (0 when it is not) and which way pushes it out. A
    /// centre below the ground is pushed straight up: the ground is solid underneath.
    float sphereDepth(const Vec3& centre, float radius, Vec3& push) const;

private:
    float sample(int x, int z) const { return grid_.heights[static_cast<std::size_t>(z * grid_.samples + x)]; }
    Vec3 vertex(int x, int z) const;
    /// Height above the corner inside cell (ix, iz) at cell fractions (u, v).
    float cellHeight(int ix, int iz, float u, float v) const;
    bool cellRange(float x0, float z0, float x1, float z1, int& ix0, int& iz0, int& ix1, int& iz1) const;

    const HeightGrid& grid_;
    Vec3 corner_;  // world position of sample (0, 0) at height 0
    float extentX_;
    float extentZ_;
};

} // namespace tg::detail
