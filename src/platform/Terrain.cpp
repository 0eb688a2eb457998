/*
 * Turns the terrain's fields into a cached square grid of heights, then answers height, slope and
 * extent queries from that grid. build() is the one place that writes the cache: it sums octaves
 * of seeded value noise, presses the flat areas in, then records the height range and raises the
 * revision. Every query first makes sure a grid exists, so it may come before onCreate(). Later
 * changes to the fields show only after generate(), because the queries read the extents and
 * sample count stored by the last build.
 */
#include "platform/Terrain.h"

#include "platform/ContractCheck.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tg {

TG_COMPONENT(Terrain) {
    TG_FIELD(c, resolution);
    TG_FIELD(c, size);
    TG_FIELD(c, seed);
    TG_FIELD(c, roughness);
    TG_FIELD(c, octaves);
    TG_FIELD(c, featureSize);
    TG_FIELD(c, flats);
    TG_FIELD(c, waterLevel);
}

// Only reports problems and changes no field; build() does its own repairs. The size and feature
// tests are written as !(v > 0) so that NaN, which fails every comparison, is reported too.
void Terrain::checkContract(ContractCheck& check) const {
    if (resolution < 2 || resolution > 4097) check.problem("Terrain.resolution " + std::to_string(resolution) + " is no grid: 2 to 4097 samples a side");
    if (!(size.x > 0.f) || !(size.z > 0.f) || !saneVector(size) || size.y < 0.f)
        check.problem("Terrain.size " + printVec3(size) + " is no ground: it needs a width and a depth above 0, and a height not below 0");
    if (!(featureSize > 0.f) || !saneNumber(featureSize)) check.problem("Terrain.featureSize must be above 0");
    if (octaves < 1 || octaves > 16) check.problem("Terrain.octaves " + std::to_string(octaves) + " must be 1 to 16");
}

namespace {

constexpr int kMinSamples = 2;
constexpr int kMaxSamples = 4097;

// Lattice values come from an integer hash, not from the game's random source, so the same
// seed gives the same ground whatever else has drawn numbers before.
std::uint32_t hash3(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, which the multiplications rely on. x is mixed in
    // before z with a different multiplier, so swapping the two does not simply give the same
    // value.
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    h = (h ^ (h >> 15)) * 0x165667B1u;
    return h ^ (h >> 16);
}

float lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215/16777216 and
    // never rounds up to 1.
    return static_cast<float>(hash3(x, z, seed) >> 8) * (1.f / 16777216.f);
}

// Smooth step for t in 0..1: its slope is zero at both ends, so neighbouring cells join without a
// crease. For example, 0.25 gives 0.15625 and 0.5 stays 0.5.
float fade(float t) { return t * t * (3.f - 2.f * t); }

float valueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    const float tx = fade(x - fx), tz = fade(z - fz);
    const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    // Blends along x on both z edges of the lattice cell, then between those two along z, so the
    // result stays within the range of the four corners.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

void Terrain::onCreate() { generate(); }

void Terrain::generate() { build(); }

void Terrain::ensureGenerated() const {
    // Revision 0 means nothing has been built yet. build() must not call the public queries before
    // it raises the revision, or they would come back here and recurse without end.
    if (revision_ == 0) const_cast<Terrain*>(this)->build();
}

// Works on repaired local copies and leaves the public fields as they were set, so an unusable
// value is logged again at each build.
void Terrain::build() {
    const std::string where = " on " + object().path();
    int n = resolution;
    if (n < kMinSamples || n > kMaxSamples) {
        n = std::clamp(n, kMinSamples, kMaxSamples);
        Log::error("Terrain" + where + ": resolution " + std::to_string(resolution) + " is outside 2..4097; " +
                   std::to_string(n) + " is used");
    }
    Vec3 sz = size;
    if (!finite(sz) || sz.x <= 0.f || sz.z <= 0.f) {
        Log::error("Terrain" + where + ": size needs positive, finite x and z extents; 1 x 1 is used");
        // The height survives only if all three components are finite; otherwise it becomes 0 and
        // the noise adds no relief.
        sz = Vec3(1.f, finite(sz) ? sz.y : 0.f, 1.f);
    }
    int oct = octaves;
    if (oct < 1 || oct > 16) {
        oct = std::clamp(oct, 1, 16);
        Log::error("Terrain" + where + ": octaves must be 1..16; " + std::to_string(oct) + " is used");
    }
    float feature = featureSize;
    if (!std::isfinite(feature) || feature <= 0.f) {
        Log::error("Terrain" + where + ": featureSize must be positive; 64 is used");
        feature = 64.f;
    }
    const float rough = std::isfinite(roughness) ? roughness : 0.5f;

    samples_ = n;
    extentX_ = sz.x;
    extentZ_ = sz.z;
    heights_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.f);
    // n samples bound n - 1 cells: 129 samples over 256 units stand 2 units apart. The minimum of
    // 2 samples keeps the divisor above zero.
    const float cellX = sz.x / static_cast<float>(n - 1), cellZ = sz.z / static_cast<float>(n - 1);

    float norm = 0.f;
    // The sum of the octave weights, used to bring the total back to 0..1 before scaling by the
    // height. Roughness 0.5 with 4 octaves gives 1 + 0.5 + 0.25 + 0.125 = 1.875. A negative
    // roughness can cancel it to 0, hence the fallback to 1.
    for (int o = 0; o < oct; ++o) norm += std::pow(rough, static_cast<float>(o));
    if (norm <= 0.f) norm = 1.f;

    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = static_cast<float>(x) * cellX, wz = static_cast<float>(z) * cellZ;
            float total = 0.f, amp = 1.f, freq = 1.f / feature;
            for (int o = 0; o < oct; ++o) {
                // Each octave has its own seed, so the finer layers are not shrunken copies of the
                // first. Positions count from the terrain's corner, so moving the object keeps its
                // hills.
                total += amp * valueNoise(wx * freq, wz * freq, static_cast<std::uint32_t>(seed) + 7919u * static_cast<std::uint32_t>(o));
                amp *= rough;
                freq *= 2.f;
            }
            heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)] =
                total / norm * sz.y;
        }
    if (flats.size() > kMaxFlats)
        Log::error("Terrain" + where + ": " + std::to_string(flats.size()) + " flat areas; only the first " +
                   std::to_string(kMaxFlats) + " are used");
    // Each flat in turn, over the samples it reaches only (its radius and a half): every sample
    // still sees the flats in their order, and the cost follows their size, not their number
    // times the whole grid.
    for (std::size_t i = 0; i < std::min(flats.size(), kMaxFlats); ++i) {
        const Vec4& f = flats[i];
        if (!(f.z > 0.f)) {
            Log::error("Terrain" + where + ": a flat area needs a positive radius; it is left out");
            continue;
        }
        if (!std::isfinite(f.x) || !std::isfinite(f.y)) continue;  // reaches no sample
        const double reach = 1.5 * static_cast<double>(f.z);
        // Clamps while still in double, since converting an out-of-range value to int is
        // undefined. With cells of 2, centre 100 and radius 10, the reach of 15 gives samples 42
        // to 58.
        auto range = [n, reach](float centre, float cell, int& lo, int& hi) {
            lo = static_cast<int>(std::clamp(std::floor((centre - reach) / cell), 0.0, double(n - 1)));
            hi = static_cast<int>(std::clamp(std::ceil((centre + reach) / cell), 0.0, double(n - 1)));
        };
        int x0, x1, z0, z1;
        range(f.x, cellX, x0, x1);
        range(f.y, cellZ, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const float wx = static_cast<float>(x) * cellX, wz = static_cast<float>(z) * cellZ;
                float& h = heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
                const float d = std::hypot(wx - f.x, wz - f.y);
                // Full strength up to the radius, then fading to 0 at one and a half radii. For
                // radius 10, a distance of 12.5 is halfway through the rim and gives 0.5.
                const float blend = d <= f.z ? 1.f : 1.f - fade(std::min(1.f, (d - f.z) / (0.5f * f.z)));
                // Moves the height towards the flat's own, starting from what earlier flats left,
                // so where flats overlap the later one has the last word.
                h += (f.w - h) * blend;
            }
    }

    // Measured after the flats, whose heights may lie outside the range of the noise.
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    ++revision_;
}

int Terrain::samplesPerSide() const {
    ensureGenerated();
    return samples_;
}

const std::vector<float>& Terrain::heights() const {
    ensureGenerated();
    return heights_;
}

float Terrain::sample(int x, int z) const {
    ensureGenerated();
    x = std::clamp(x, 0, samples_ - 1);
    z = std::clamp(z, 0, samples_ - 1);
    return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(samples_) + static_cast<std::size_t>(x)];
}

float Terrain::cellSizeX() const {
    ensureGenerated();
    return extentX_ / static_cast<float>(samples_ - 1);
}

float Terrain::cellSizeZ() const {
    ensureGenerated();
    return extentZ_ / static_cast<float>(samples_ - 1);
}

float Terrain::extentX() const {
    ensureGenerated();
    return extentX_;
}

float Terrain::extentZ() const {
    ensureGenerated();
    return extentZ_;
}

float Terrain::minHeight() const {
    ensureGenerated();
    return minHeight_;
}

float Terrain::maxHeight() const {
    ensureGenerated();
    return maxHeight_;
}

std::uint64_t Terrain::revision() const {
    ensureGenerated();
    return revision_;
}

bool Terrain::contains(float worldX, float worldZ) const {
    ensureGenerated();
    const Vec3 o = object().position();
    return worldX >= o.x && worldZ >= o.z && worldX <= o.x + extentX_ && worldZ <= o.z + extentZ_;
}

float Terrain::heightAt(float worldX, float worldZ) const {
    ensureGenerated();
    const Vec3 o = object().position();
    const float last = static_cast<float>(samples_ - 1);
    const float gx = std::clamp((worldX - o.x) / cellSizeX(), 0.f, last);
    const float gz = std::clamp((worldZ - o.z) / cellSizeZ(), 0.f, last);
    // NaN passes through the clamp and must not reach the int conversion below; infinities have
    // already been clamped to an edge.
    if (!std::isfinite(gx) || !std::isfinite(gz)) return o.y + sample(0, 0);
    // Stops one short of the last sample so that x0 + 1 and z0 + 1 exist. On the far edge of 129
    // samples, gx is 128, x0 is 127 and tx is 1, which yields the last sample itself.
    const int x0 = std::min(static_cast<int>(gx), samples_ - 2), z0 = std::min(static_cast<int>(gz), samples_ - 2);
    const float tx = gx - static_cast<float>(x0), tz = gz - static_cast<float>(z0);
    const float a = sample(x0, z0), b = sample(x0 + 1, z0), c = sample(x0, z0 + 1), d = sample(x0 + 1, z0 + 1);
    const float near = a + (b - a) * tx, far = c + (d - c) * tx;
    return o.y + near + (far - near) * tz;
}

Vec3 Terrain::normalAt(float worldX, float worldZ) const {
    const float dx = cellSizeX(), dz = cellSizeZ();
    const float sx = heightAt(worldX + dx, worldZ) - heightAt(worldX - dx, worldZ);
    const float sz = heightAt(worldX, worldZ + dz) - heightAt(worldX, worldZ - dz);
    // Central differences over two cells give the slopes. With cells of 2, a rise of 2 along x is
    // a slope of 0.5, so (-0.5, 1, 0) is normalised. The fixed 1 keeps the length above zero.
    return glm::normalize(Vec3(-sx / (2.f * dx), 1.f, -sz / (2.f * dz)));
}

} // namespace tg
