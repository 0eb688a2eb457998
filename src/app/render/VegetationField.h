#pragma once
// The grass, flowers and bushes that grow on a terrain, scattered by the renderer from the
// terrain's own seed and ground (no scene objects, no colliders): the land is cut into square
// tiles, each tile's plants made once when the eye first comes near and kept while it stays
// near. A tile's plants come in a random order, so drawing only the first part of a tile thins
// it evenly; farther tiles draw less of theirs, so the grass fades with distance.
// Pure CPU; the same terrain gives the same plants in the same places every time.

#include "app/render/GroundSampler.h"
#include "app/render/InstancedMesh.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tg {

struct Frustum;

/// What grows. Grass and flowers are cut-out cards: `cell` is the card picture's quarter
/// (VegetationPass's atlas: 0 short lawn, 1 tall blades, 2 dry tuft, 3 reeds on the top row;
/// 4 white, 5 yellow, 6 violet flowers, 7 a leafy weed below).
enum class Plant : std::uint8_t { Grass, Flower, Bush };

struct PlantInstance {
    Plant plant = Plant::Grass;
    float rank = 0.f;  // 0..1, random: the order plants are dropped in as density falls
    Instance row;
};

class VegetationField {
public:
    static constexpr float kTile = 12.f;

    /// `ground` must outlive the field; `sunAt` gives the ground's baked sun at a point
    /// (1 everywhere when empty); `density` scales how many plants grow (quality).
    VegetationField(std::shared_ptr<const GroundSampler> ground, std::function<float(float, float)> sunAt,
                    float density);

    /// The plants of tile (tx, tz), made on first use.
    const std::vector<PlantInstance>& tile(int tx, int tz);
    /// Gathers, per kind of plant (grass, flowers, bushes), the rows to draw around `eye` for
    /// grass reaching `reach` metres (bushes reach twice as far), inside `frustum` when given:
    /// the share of each tile kept falls from all near the eye to none at the reach. Forgets
    /// tiles far out of reach.
    void gather(const Vec3& eye, float reach, const Frustum* frustum, std::array<std::vector<Instance>, 3>& out);
    /// Tiles made and kept now.
    std::size_t tilesKept() const { return tiles_.size(); }
    /// The share of plants kept at `distance` metres of a field reaching `reach`.
    static float keptAt(float distance, float reach);

private:
    std::vector<PlantInstance> make(int tx, int tz) const;
    std::shared_ptr<const GroundSampler> ground_;
    std::function<float(float, float)> sunAt_;
    float density_;
    std::unordered_map<std::uint64_t, std::vector<PlantInstance>> tiles_;
};

} // namespace tg
