/*
 * Bakes the ground's look into one bitmap: colour darkened by how closed in the ground is, with
 * the share of sunlight reaching it kept apart in alpha. colourMap() drives the work. It first
 * gets two grids at the ground's own sample spacing, sunVisibility() from marching rays toward the
 * sun and openness() from the slopes around each sample. Then it goes through the map in bands of
 * rows, painting the trees' shade into band-sized grids before combining these with the sample
 * grids for each texel.
 */
#include "app/render/TerrainBake.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

/// Bilinear read of a grid of samples at grid coordinates (gx, gz).
float gridAt(const std::vector<float>& g, int n, float gx, float gz) {
    // Clamping the cell to n - 2 lets the last sample be read as the far side of the last cell:
    // with n = 5, gx = 4 gives x0 = 3 and tx = 1. Needs n of at least 2.
    gx = std::clamp(gx, 0.f, float(n - 1));
    gz = std::clamp(gz, 0.f, float(n - 1));
    const int x0 = std::min(int(gx), n - 2), z0 = std::min(int(gz), n - 2);
    const float tx = gx - float(x0), tz = gz - float(z0);
    const auto at = [&](int x, int z) { return g[std::size_t(z) * std::size_t(n) + std::size_t(x)]; };
    const float a = at(x0, z0), b = at(x0 + 1, z0), c = at(x0, z0 + 1), d = at(x0 + 1, z0 + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

} // namespace

// Marches a ray from each ground sample toward the sun and keeps the lowest clearance found as a
// value from 0 (dark) to 1 (lit).
std::vector<float> TerrainBake::sunVisibility(const GroundSampler& g, const Vec3& towardSun) {
    const int n = g.samples();
    std::vector<float> vis(std::size_t(n) * std::size_t(n), 1.f);
    if (n < 2) return vis;
    const Vec2 across(towardSun.x, towardSun.z);
    const float flat = glm::length(across);
    // Must come before the divisions by flat below, which a sun straight overhead would turn into
    // divisions by zero.
    if (flat < 1e-3f || towardSun.y <= 0.f) {
        // Sun straight overhead lights everything; below the horizon, nothing.
        if (towardSun.y <= 0.f) std::fill(vis.begin(), vis.end(), 0.f);
        return vis;
    }
    const Vec2 dir = across / flat;
    const float rise = towardSun.y / flat;  // height gained per metre toward the sun
    const float cellX = g.extentX() / float(n - 1), cellZ = g.extentZ() / float(n - 1);
    // The smaller cell side sets the stride, so narrow ridges near the sample are not stepped
    // over; from 60 out the stride doubles to shorten the march.
    const float step = std::min(cellX, cellZ);
    const float top = g.maxHeight();
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = g.origin().x + float(x) * cellX, wz = g.origin().z + float(z) * cellZ;
            // The small lift matters because a ray exactly level with the ground counts as half
            // shaded.
            const float h0 = g.sample(x, z) + g.origin().y + 0.2f;
            float lit = 1.f;
            // The shadow's edge softens with distance, as the sun's disc blurs it.
            for (float t = step; t < 1500.f; t += step * (t < 60.f ? 1.f : 2.f)) {
                const float ray = h0 + t * rise;
                if (ray > top + 1.f) break;
                const float px = wx + dir.x * t, pz = wz + dir.y * t;
                if (px < g.origin().x || pz < g.origin().z || px > g.origin().x + g.extentX() ||
                    pz > g.origin().z + g.extentZ())
                    break;
                const float over = ray - g.height(px, pz);
                // The soft band widens with distance. At t = 20 it is 1 wide, so a ray 0.5 above
                // the ground is fully lit and one 0.5 below it is dark; at t = 60 it is 2 wide.
                // The minimum keeps the worst obstacle on the way.
                lit = std::min(lit, std::clamp(over / (0.5f + t * 0.025f) + 0.5f, 0.f, 1.f));
                if (lit <= 0.f) break;
            }
            vis[std::size_t(z) * std::size_t(n) + std::size_t(x)] = lit;
        }
    return vis;
}

// Looks in eight directions, at 1, 2, 4, 8, 16 and 32 samples out, for the steepest rise. Lower
// ground never counts, since steepest starts at 0.
std::vector<float> TerrainBake::openness(const GroundSampler& g) {
    const int n = g.samples();
    std::vector<float> open(std::size_t(n) * std::size_t(n), 1.f);
    if (n < 2) return open;
    const float cellX = g.extentX() / float(n - 1), cellZ = g.extentZ() / float(n - 1);
    const float cell = std::min(cellX, cellZ);
    constexpr int kDirections = 8;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float h0 = g.sample(x, z);
            float occluded = 0.f;
            for (int d = 0; d < kDirections; ++d) {
                const float a = 2.f * kPi * float(d) / kDirections;
                const float dx = std::cos(a), dz = std::sin(a);
                float steepest = 0.f;
                for (float r = 1.f; r <= 32.f; r *= 2.f) {
                    const float rise = g.sample(x + int(std::lround(dx * r)), z + int(std::lround(dz * r))) - h0;
                    steepest = std::max(steepest, rise / (r * cell));
                }
                occluded += steepest / std::sqrt(1.f + steepest * steepest);  // the horizon's sine
            }
            // Ground rising at slope 1 on all sides has a sine of 0.707 each way, which leaves 1 -
            // 0.9 * 0.707, about 0.36 open.
            open[std::size_t(z) * std::size_t(n) + std::size_t(x)] = std::clamp(1.f - 0.9f * occluded / kDirections, 0.f, 1.f);
        }
    return open;
}

Bitmap TerrainBake::colourMap(const GroundSampler& g, const Vec3& towardSun, int size, std::span<const TreeShade> trees,
                              bool shade, int bandRows) {
    size = std::clamp(size, 4, 4096);
    bandRows = std::clamp(bandRows, 1, size);
    Bitmap map(size, size);
    if (!g.valid()) return map;
    const int n = g.samples();
    // Without shade both grids are all ones, so the texel loop can read them the same way in
    // either case.
    const std::vector<float> sun = shade ? sunVisibility(g, towardSun) : std::vector<float>(std::size_t(n) * std::size_t(n), 1.f);
    const std::vector<float> open = shade ? openness(g) : std::vector<float>(std::size_t(n) * std::size_t(n), 1.f);
    if (!shade) trees = {};
    // Trees first, into a texel grid of shade and of sun they take: the crown's shadow falls
    // along the sun, stretched the lower it stands; the ground right under a tree is darker.
    // The grids cover a band of rows at a time (each tree painted into every band it reaches,
    // in the same order), so a large map needs no full-size grids beside it.
    const std::size_t bandTexels = std::size_t(bandRows) * std::size_t(size);
    std::vector<float> treeSun(bandTexels), treeOpen(bandTexels);
    const float texX = g.extentX() / float(size), texZ = g.extentZ() / float(size);
    const Vec2 across(towardSun.x, towardSun.z);
    const float elevation = std::max(towardSun.y, 0.15f);
    // With the sun overhead there is no direction to normalise; any unit axis will do, as the
    // shadow then hardly moves from the trunk.
    const Vec2 away = glm::length(across) > 1e-3f ? -across / glm::length(across) : Vec2(1, 0);
    // An elevation of 0.5 doubles the shadow's length; below about 0.29 the cap of 3.5 takes over.
    const float stretch = std::min(1.f / elevation, 3.5f);
    int bandFrom = 0, bandTo = 0;  // the rows the grids hold now
    // Darkens an ellipse with half lengths along and sideways about centre, limited to the rows of
    // the current band. It reads bandFrom and bandTo by reference, so they must be set first; axis
    // must have unit length.
    const auto paint = [&](std::vector<float>& grid, Vec2 centre, Vec2 axis, float along, float sideways, float depth) {
        const float r = std::max(along, sideways);
        const int x0 = int((centre.x - r - g.origin().x) / texX), x1 = int((centre.x + r - g.origin().x) / texX);
        const int z0 = int((centre.y - r - g.origin().z) / texZ), z1 = int((centre.y + r - g.origin().z) / texZ);
        for (int tz = std::max(z0, bandFrom); tz <= std::min(z1, bandTo - 1); ++tz)
            for (int tx = std::max(x0, 0); tx <= std::min(x1, size - 1); ++tx) {
                const Vec2 p(g.origin().x + (float(tx) + 0.5f) * texX, g.origin().z + (float(tz) + 0.5f) * texZ);
                const Vec2 d = p - centre;
                const float u = glm::dot(d, axis) / along, v = (d.x * axis.y - d.y * axis.x) / sideways;
                const float q = u * u + v * v;
                if (q >= 1.f) continue;
                const float soft = 1.f - q;
                float& cell = grid[std::size_t(tz - bandFrom) * std::size_t(size) + std::size_t(tx)];
                // Full depth at the centre, fading smoothly to nothing at the rim: with depth 0.75
                // the centre keeps 0.25 and q = 0.5 keeps 0.625. Multiplying lets overlapping
                // crowns deepen each other without going below zero.
                cell *= 1.f - depth * soft * soft * (3.f - 2.f * soft);
            }
    };
    // The last band may be shorter: 10 rows in bands of 4 run 0-4, 4-8 and 8-10.
    for (bandFrom = 0; bandFrom < size; bandFrom = bandTo) {
        bandTo = std::min(bandFrom + bandRows, size);
        // Back to ones for each band, since paint() only multiplies into what is there.
        std::fill(treeSun.begin(), treeSun.end(), 1.f);
        std::fill(treeOpen.begin(), treeOpen.end(), 1.f);
        for (const TreeShade& t : trees) {
            const float crown = std::max(t.radius, 0.3f);
            // The crown's middle stands at about 0.6 of the height; its shadow lands that high
            // times the sun's cotangent away from the trunk.
            const Vec2 fall = t.at + away * (t.height * 0.6f * std::min(glm::length(across) / elevation, 4.f));
            // For a sun direction 0.8 across and 0.6 up, a tree 10 high throws its shadow's centre
            // 8 from the trunk, 1.67 times as long as wide.
            paint(treeSun, fall, away, crown * stretch, crown, 0.75f);
            paint(treeOpen, t.at, Vec2(1, 0), crown * 1.3f, crown * 1.3f, 0.35f);
        }
        for (int tz = bandFrom; tz < bandTo; ++tz)
            for (int tx = 0; tx < size; ++tx) {
                const float wx = g.origin().x + (float(tx) + 0.5f) * texX, wz = g.origin().z + (float(tz) + 0.5f) * texZ;
                // Texels are taken at their centres but samples lie on the ground's edges, hence
                // the scaling by n - 1: with 4 texels and 5 samples, texel 0 reads at 0.5.
                const float gx = (wx - g.origin().x) / g.extentX() * float(n - 1);
                const float gz = (wz - g.origin().z) / g.extentZ() * float(n - 1);
                const GroundLayers l = g.layers(wx, wz);
                const std::size_t i = std::size_t(tz - bandFrom) * std::size_t(size) + std::size_t(tx);
                const float ao = gridAt(open, n, gx, gz) * treeOpen[i];
                // Fully closed-in ground still keeps 0.35 of its colour.
                const Vec3 c = g.albedo(wx, wz, l) * (shade ? 0.35f + 0.65f * ao : 0.9f);
                const float lit = gridAt(sun, n, gx, gz) * treeSun[i];
                map.set(tx, tz, Vec4(c, lit));
            }
    }
    return map;
}

} // namespace tg
