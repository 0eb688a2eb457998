/*
 * Answers point queries about a terrain from a private copy of its height grid. Height comes from
 * the grid, the normal from nearby heights, and the cover shares from height, slope, snow patches
 * and seeded noise. Colour and detail weights then work from shares the caller passes in, so one
 * layers result can serve both. The constructor also finds the height range, which the dry grass
 * share depends on.
 */
#include "app/render/GroundSampler.h"

#include "platform/SceneObject.h"
#include "platform/Terrain.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

// Unsigned arithmetic wraps, so negative cells and large products stay well defined. The two
// coordinates use different multipliers and steps, so swapping them gives another value.
std::uint32_t hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u + 0x7F4A7C15u;
    h ^= std::uint32_t(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= std::uint32_t(z) * 0x27D4EB2Fu;
    h = (h ^ (h >> 15)) * 0x165667B1u;
    return h ^ (h >> 16);
}

// Smooth step from 0 to 1: a quarter of the way through the band gives about 0.16, halfway 0.5. An
// empty or reversed band becomes a hard step at `from` and avoids dividing by zero.
float ramp(float v, float from, float to) {
    if (to <= from) return v >= from ? 1.f : 0.f;
    const float t = std::clamp((v - from) / (to - from), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

} // namespace

float GroundSampler::noise(float x, float z, std::uint32_t seed) {
    // Floor, not a plain cast, keeps cells even across zero: -0.25 lies in cell -1 with fraction
    // 0.75.
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = std::int32_t(fx), iz = std::int32_t(fz);
    float tx = x - fx, tz = z - fz;
    tx = tx * tx * (3.f - 2.f * tx);
    tz = tz * tz * (3.f - 2.f * tz);
    // The top 24 bits fit a float exactly, so the value stays below 1.
    const auto v = [&](std::int32_t a, std::int32_t b) { return float(hash(a, b, seed) >> 8) * (1.f / 16777216.f); };
    const float a = v(ix, iz), b = v(ix + 1, iz), c = v(ix, iz + 1), d = v(ix + 1, iz + 1);
    const float near = a + (b - a) * tx, far = c + (d - c) * tx;
    return near + (far - near) * tz;
}

GroundSampler::GroundSampler(const Terrain& t, const GroundPalette& palette, std::vector<SnowPatch> snow)
    : heights_(t.heights()), samples_(t.samplesPerSide()), extentX_(t.extentX()), extentZ_(t.extentZ()),
      cellX_(t.cellSizeX()), cellZ_(t.cellSizeZ()), origin_(t.object().position()), water_(t.waterLevel),
      seed_(std::uint32_t(t.seed)), palette_(palette), snow_(std::move(snow)) {
    // A grid that doesn't match its side length counts as having no samples; height then returns
    // the origin's y.
    if (heights_.size() != std::size_t(samples_) * std::size_t(samples_)) samples_ = 0;
    if (samples_ < 2) return;
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo + origin_.y;
    maxHeight_ = *hi + origin_.y;
}

float GroundSampler::sample(int x, int z) const {
    x = std::clamp(x, 0, samples_ - 1);
    z = std::clamp(z, 0, samples_ - 1);
    return heights_[std::size_t(z) * std::size_t(samples_) + std::size_t(x)];
}

float GroundSampler::height(float x, float z) const {
    if (samples_ < 2) return origin_.y;
    const float gx = std::clamp((x - origin_.x) / cellX_, 0.f, float(samples_ - 1));
    const float gz = std::clamp((z - origin_.z) / cellZ_, 0.f, float(samples_ - 1));
    // Capping at the second to last sample leaves a right-hand neighbour at the far edge: with 5
    // samples, gx = 4 gives cell 3 and fraction 1.
    const int x0 = std::min(int(gx), samples_ - 2), z0 = std::min(int(gz), samples_ - 2);
    const float tx = gx - float(x0), tz = gz - float(z0);
    const float a = sample(x0, z0), b = sample(x0 + 1, z0), c = sample(x0, z0 + 1), d = sample(x0 + 1, z0 + 1);
    // The cell is two triangles split from (x + 1, z) to (x, z + 1), as it is drawn and hit.
    const float h = tx + tz <= 1.f ? a + (b - a) * tx + (c - a) * tz : d + (c - d) * (1.f - tx) + (b - d) * (1.f - tz);
    return h + origin_.y;
}

Vec3 GroundSampler::normal(float x, float z) const {
    const float e = std::max(cellX_, cellZ_);
    // Central differences span 2e, hence the y term below. A rise of 1 per unit along x with e = 1
    // gives hx = 2 and a normal y of about 0.71.
    const float hx = height(x + e, z) - height(x - e, z), hz = height(x, z + e) - height(x, z - e);
    return glm::normalize(Vec3(-hx, 2.f * e, -hz));
}

GroundLayers GroundSampler::layers(float x, float z) const {
    GroundLayers l;
    const float y = height(x, z);
    const Vec3 n = normal(x, z);
    // 0 on flat ground, about 0.29 at 45 degrees; with the default rock band and n1 at 0.5 that is
    // already about 0.92 rock.
    const float slope = 1.f - n.y;
    const GroundPalette& p = palette_;
    const float n1 = noise(x / 23.f, z / 23.f, seed_ + 11), n2 = noise(x / 71.f, z / 71.f, seed_ + 12);
    const float n3 = noise(x / 6.f, z / 6.f, seed_ + 13);
    const float rock = ramp(slope + (n1 - 0.5f) * 0.1f, p.rockFrom, p.rockTo);
    float sand = 0.f;
    if (hasWater()) {
        const float above = y - water_;
        // Noise moves both edges of the beach: sand is full up to 0.5 to 1.3 above the water and
        // gone by 2.2 to 3.7, so the band never reverses.
        sand = 1.f - ramp(above, 0.5f + 0.8f * n1, 2.2f + 1.5f * n3);
        l.underwater = above < 0.f;
    }
    float snow = 0.f;
    // The strongest patch wins, so overlapping patches don't add up.
    for (const SnowPatch& s : snow_) snow = std::max(snow, s.coverAt(x, z));
    snow *= 1.f - ramp(slope + (n3 - 0.5f) * 0.15f, 0.3f, 0.5f);
    // Worn earth: where broad and fine noise both run low, more of it as `bareness` grows.
    const float wear = 0.6f * n2 + 0.4f * n3;
    // With the default bareness of 0.12, earth begins where wear drops below 0.32 and is full at
    // 0.25.
    const float earth = ramp(0.2f + p.bareness - wear, 0.f, 0.07f) * (1.f - rock);
    // At least 1, so flat terrain doesn't divide by zero.
    const float range = std::max(maxHeight_ - minHeight_, 1.f);
    const float high = (y - minHeight_) / range;
    const float dryShare = std::clamp(p.dryness + (high - 0.5f) * 0.7f + (n2 - 0.5f) * 0.9f + (n1 - 0.5f) * 0.3f, 0.f, 1.f);
    // Covers in order of what lies on top: snow over everything, then sand, rock, earth, grass.
    float left = 1.f;
    l.snow = snow;
    left -= l.snow;
    // Each cover takes its share of what is left: snow 0.5 and sand 0.5 yield 0.5 and 0.25. Grass
    // and dry split the final remainder, which keeps the sum at 1.
    l.sand = sand * left;
    left -= l.sand;
    l.rock = rock * left;
    left -= l.rock;
    l.earth = earth * left;
    left -= l.earth;
    l.grass = left * (1.f - dryShare);
    l.dry = left * dryShare;
    return l;
}

Vec3 GroundSampler::albedo(float x, float z, const GroundLayers& l) const {
    const GroundPalette& p = palette_;
    // Grass shifts toward yellow and olive in patches; every cover brightens and darkens at
    // two scales, so the land shows its lie from afar and its texture nearer.
    const float hue = noise(x / 17.f, z / 17.f, seed_ + 21);
    const Vec3 grass = glm::mix(p.grass, p.grass * Vec3(1.12f, 1.05f, 0.7f), hue);
    const Vec3 dry = glm::mix(p.dryGrass * Vec3(0.92f, 0.95f, 1.f), p.dryGrass * Vec3(1.06f, 1.f, 0.86f), hue);
    Vec3 wetSand = p.sand * 0.55f;
    Vec3 c = grass * l.grass + dry * l.dry + p.earth * l.earth + p.rock * l.rock +
             (l.underwater ? wetSand : p.sand) * l.sand + p.snow * l.snow;
    const float broad = noise(x / 45.f, z / 45.f, seed_ + 22), fine = noise(x / 4.f, z / 4.f, seed_ + 23);
    // Runs from 0.84 to 1.16 and is 1 when both noises sit at one half.
    const float shade = 0.84f + 0.22f * broad + 0.1f * fine;
    // Full snow keeps only 30% of the variation, so 0.84 becomes about 0.95.
    c *= glm::mix(shade, 1.f, l.snow * 0.7f);
    return glm::clamp(c, Vec3(0), Vec3(1));
}

Vec4 GroundSampler::detailWeights(const GroundLayers& l) {
    return {l.grass + l.dry, l.earth, l.rock, l.sand + l.snow};
}

} // namespace tg
