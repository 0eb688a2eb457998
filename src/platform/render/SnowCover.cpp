/*
 * Turns a snow component into plain values and computes the cover at a point from them. The ragged
 * border comes from hashed lattice noise, so the same point gives the same cover each time.
 */
#include "platform/render/SnowCover.h"

#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tg {

namespace {

float hash(int x, int z) {
    // Unsigned arithmetic wraps by definition, so negative lattice coordinates are fine.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

/// Smooth value noise of about one unit's feature size, 0..1.
float noise(float x, float z) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = int(fx), iz = int(fz);
    float tx = x - fx, tz = z - fz;
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    const float a = hash(ix, iz), b = hash(ix + 1, iz), c = hash(ix, iz + 1), d = hash(ix + 1, iz + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

} // namespace

SnowPatch SnowCover::patch() const {
    const Vec3 p = object().position();
    return {Vec2(p.x, p.z), size, edge, amount};
}

float SnowPatch::coverAt(float x, float z) const {
    const float dx = size.x * 0.5f - std::abs(x - centre.x), dz = size.y * 0.5f - std::abs(z - centre.y);
    // Distance inside the rectangle, the border moved in and out by up to an edge's width.
    const float inside = std::min(dx, dz);
    // Keeps the division below finite when edge is 0.
    const float e = std::max(edge, 0.01f);
    const float ragged = (noise(x / 37.f, z / 37.f) + 0.5f * noise(x / 11.f, z / 11.f)) / 1.5f;
    // With edge 20 and ragged 0.5, snow begins 10 m inside the rectangle and is full at 30 m;
    // outside it, inside is negative and the cover is 0.
    const float t = std::clamp((inside - ragged * e) / e, 0.f, 1.f);
    return std::clamp(amount, 0.f, 1.f) * t * t * (3 - 2 * t);
}

TG_COMPONENT(SnowCover) {
    TG_FIELD(c, size);
    TG_FIELD(c, edge);
    TG_FIELD(c, amount);
}

} // namespace tg
