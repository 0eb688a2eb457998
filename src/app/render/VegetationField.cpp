/*
 * Scatters plants over square terrain tiles and picks the rows to draw around the eye. gather
 * walks the tiles in range, takes each from the tiles_ cache through tile, which calls make on a
 * miss, and copies a leading part of the tile's list into three lists by kind. That cut works
 * because make sorts a tile by rank, and keptAt turns distance into the rank to stop at. The seed
 * depends on tile and terrain alone, so a forgotten tile grows back the same.
 */
#include "app/render/VegetationField.h"

#include "app/render/FrameContext.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

// Both halves pass through 32 unsigned bits, so a negative tz cannot spread its sign over tx:
// key(-1, 2) is 0xFFFFFFFF00000002. gather unpacks keys in the same layout.
std::uint64_t key(int tx, int tz) { return (std::uint64_t(std::uint32_t(tx)) << 32) | std::uint32_t(tz); }

/// A repeatable stream of numbers in [0, 1) for one tile.
struct Stream {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is
        // never reached.
        return float(state >> 8) * (1.f / 16777216.f);
    }
};

} // namespace

// Density is held at zero or more, as a negative one could turn the count of tries in make
// negative, which reserve would read as a huge size.
VegetationField::VegetationField(std::shared_ptr<const GroundSampler> ground, std::function<float(float, float)> sunAt,
                                 float density)
    : ground_(std::move(ground)), sunAt_(std::move(sunAt)), density_(std::max(density, 0.f)) {}

float VegetationField::keptAt(float distance, float reach) {
    // Also keeps the division below from meeting a zero reach. With reach 60 and distance 39, t is
    // (39 - 18) / 42 = 0.5, so a quarter of the plants stay.
    if (reach <= 0.f) return 0.f;
    // Full near the eye, thinning from a third of the reach, gone at the reach.
    const float t = std::clamp((distance - reach * 0.3f) / (reach * 0.7f), 0.f, 1.f);
    return (1.f - t) * (1.f - t);
}

std::vector<PlantInstance> VegetationField::make(int tx, int tz) const {
    std::vector<PlantInstance> out;
    if (!ground_ || !ground_->valid()) return out;
    const GroundSampler& g = *ground_;
    const GroundPalette& p = g.palette();
    Stream r{std::uint32_t(tx) * 0x9E3779B1u ^ std::uint32_t(tz) * 0x85EBCA77u ^ (g.seed() + 1u) * 0xC2B2AE3Du};
    // A xorshift state of zero would stay zero for good and put all tries on one spot.
    if (r.state == 0) r.state = 1;
    for (int i = 0; i < 4; ++i) r.next();
    const float x0 = float(tx) * kTile, z0 = float(tz) * kTile;
    // Tries per tile: a meadow gets about one card every 1.6 square metres.
    const int tries = int(kTile * kTile / 1.6f * density_ * p.vegetation);
    out.reserve(std::size_t(tries));
    for (int i = 0; i < tries; ++i) {
        const float x = x0 + r.next() * kTile, z = z0 + r.next() * kTile;
        // All the numbers of a try are drawn before any test can skip it, so a rejected try does
        // not shift the ones after it.
        const float pick = r.next(), yaw = r.next() * 2.f * kPi, rank = r.next(), size = r.next(), shade = r.next();
        if (x < g.origin().x || z < g.origin().z || x > g.origin().x + g.extentX() || z > g.origin().z + g.extentZ()) continue;
        const GroundLayers l = g.layers(x, z);
        const float grassy = l.grass + l.dry;
        // Plants grow where grass covers the ground; the chance follows how much of it does.
        if (l.underwater || pick > grassy * 1.05f) continue;
        const float y = g.height(x, z);
        const bool dry = l.dry > l.grass;
        PlantInstance pl;
        pl.rank = rank;
        Instance& row = pl.row;
        float width = 0.9f, height = 0.45f, cell = 0.f;
        Vec3 tint = g.albedo(x, z, l) * 1.1f;
        // pick has passed the grass test and so leans low on thin grass; scaling it and keeping
        // the fraction gives a fresh-looking number for the kind without another draw.
        const float roll = std::fmod(pick * 7919.f, 1.f);
        if (roll < 0.018f * p.vegetation) {
            pl.plant = Plant::Bush;
            // Low enough to see over: the eye is 1.6 m up, and a scope must not meet a wall of leaves.
            width = 0.8f + 0.8f * size;
            height = width * (0.5f + 0.25f * shade);
            // The floor of 0.01 guards the division when grassy is next to nothing.
            tint = glm::mix(Vec3(0.5f, 0.62f, 0.34f), Vec3(0.62f, 0.6f, 0.36f), l.dry / std::max(grassy, 0.01f));
        } else if (roll < 0.018f * p.vegetation + 0.09f * p.flowers && !dry) {
            pl.plant = Plant::Flower;
            // shade is below 1, so this gives the whole cells 4 to 7: a shade of 0.6 gives 4 +
            // floor(2.394) = 6.
            cell = 4.f + std::floor(shade * 3.99f);
            width = 0.5f + 0.3f * size;
            height = 0.35f + 0.25f * size;
            tint = Vec3(1.f);
        } else {
            pl.plant = Plant::Grass;
            if (dry) {
                cell = size < 0.55f ? 2.f : 1.f;
                width = 0.9f + 0.6f * size;
                height = 0.45f + 0.5f * size;
            } else {
                cell = size < 0.7f ? 0.f : 1.f;
                width = 0.8f + 0.5f * size;
                height = 0.3f + 0.35f * size;
            }
            if (g.hasWater() && y < g.waterLevel() + 1.2f) {
                cell = 3.f;  // reeds along the shore
                height = 0.9f + 0.6f * size;
                width = 0.7f;
            }
        }
        const float sun = sunAt_ ? sunAt_(x, z) : 1.f;
        // Sunk 3 cm so the foot does not hover where the ground slopes.
        row.place = Vec4(x, y - 0.03f, z, width);
        // The last number is the rank as an angle: the vertex shader uses it as the sway's phase
        // and divides by 2 pi to get the rank back.
        row.shape = Vec4(std::cos(yaw), std::sin(yaw), cell, rank * 2.f * kPi);
        row.extra = Vec4(tint * (0.55f + 0.45f * sun), height);
        out.push_back(pl);
    }
    // gather stops at the first rank past its share, so this order is required.
    std::sort(out.begin(), out.end(), [](const PlantInstance& a, const PlantInstance& b) { return a.rank < b.rank; });
    return out;
}

// The reference survives later insertions into the map, but not the erasing at the end of gather.
const std::vector<PlantInstance>& VegetationField::tile(int tx, int tz) {
    auto it = tiles_.find(key(tx, tz));
    if (it == tiles_.end()) it = tiles_.emplace(key(tx, tz), make(tx, tz)).first;
    return it->second;
}

void VegetationField::gather(const Vec3& eye, float reach, const Frustum* frustum,
                             std::array<std::vector<Instance>, 3>& out) {
    for (auto& v : out) v.clear();
    if (reach <= 0.f) return;
    // Bushes reach twice as far as grass.
    const float outer = reach * 2.f;
    // floor rather than a plain cast, which would round negative tiles toward zero: eye.x 10 with
    // outer 40 spans tiles -3 to 4.
    const int t0x = int(std::floor((eye.x - outer) / kTile)), t1x = int(std::floor((eye.x + outer) / kTile));
    const int t0z = int(std::floor((eye.z - outer) / kTile)), t1z = int(std::floor((eye.z + outer) / kTile));
    for (int tz = t0z; tz <= t1z; ++tz)
        for (int tx = t0x; tx <= t1x; ++tx) {
            const Vec2 lo(float(tx) * kTile, float(tz) * kTile), hi = lo + Vec2(kTile);
            // Distance is to the tile's closest point, so it is 0 for the tile the eye stands in.
            const Vec2 nearest = glm::clamp(Vec2(eye.x, eye.z), lo, hi);
            const float d = glm::length(nearest - Vec2(eye.x, eye.z));
            if (d > outer) continue;
            if (frustum && !frustum->boxVisible(Vec3(lo.x, eye.y - 60.f, lo.y), Vec3(hi.x, eye.y + 40.f, hi.y))) continue;
            const float kept = keptAt(d, reach);
            // Halving the distance equals doubling the reach in keptAt, which gives bushes their
            // longer range.
            const float bushKept = keptAt(d * 0.5f, reach);
            for (const PlantInstance& p : tile(tx, tz)) {
                if (p.rank >= std::max(kept, bushKept)) break;
                if (p.plant == Plant::Bush) {
                    if (p.rank < bushKept) out[2].push_back(p.row);
                } else if (p.rank < kept) {
                    out[p.plant == Plant::Flower ? 1 : 0].push_back(p.row);
                }
            }
        }
    // Tiles far behind are forgotten, so walking a long way does not pile them up.
    std::erase_if(tiles_, [&](const auto& kv) {
        const int tx = int(std::int32_t(kv.first >> 32)), tz = int(std::int32_t(kv.first & 0xffffffffu));
        const Vec2 c((float(tx) + 0.5f) * kTile, (float(tz) + 0.5f) * kTile);
        // A tile in range has its centre at most outer plus half a diagonal (about 8.5 m) away, so
        // none gathered above is dropped, and the margin stops tiles at the edge from being remade
        // over and over.
        return glm::length(c - Vec2(eye.x, eye.z)) > outer * 1.5f + kTile;
    });
}

} // namespace tg
