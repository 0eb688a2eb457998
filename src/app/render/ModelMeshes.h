#pragma once
// The meshes of the model kinds the scenes name, built on the CPU from the shape builders:
// trees, rocks, grass, boxes, the rifle, the jeep, the gate, falling snow, tracers, flashes
// and sparks; and the ground of a terrain, triangulated as the physics world splits it.
// An unknown kind is a box, so a scene's object never disappears.

#include "app/render/Mesh.h"
#include "app/render/SceneView.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tg {

class Terrain;

/// The mesh of a model recipe (see sizeShapesMesh: some are made at their size, the rest at unit size).
Mesh buildModelMesh(const ModelRecipe& recipe);

/// The colours of a terrain's ground, from its own heights: grass low, dry grass high,
/// rock where steep, sand along its water.
TerrainColors terrainColorsFor(const Terrain& terrain);

/// The ground of `terrain` in the terrain object's space (grid sample (0, 0) at the origin).
/// Each cell is split along the diagonal from sample (x + 1, z) to (x, z + 1), as collision
/// splits it, so a bullet hits exactly the ground that is seen.
Mesh terrainMesh(const Terrain& terrain, const TerrainColors& colors);

/// A square piece of the ground, in the terrain object's space, with the box around it.
struct TerrainPiece {
    Mesh mesh;
    Vec3 min{0, 0, 0}, max{0, 0, 0};
};
/// The ground in square pieces of `cells` cells (fewer along the far edges), each at every
/// `stride`-th sample: pieces are culled to the view and far ones drawn coarser. Coarse
/// pieces (stride above 1) have a skirt hanging from their edges that hides the seams where
/// the detail changes.
std::vector<TerrainPiece> terrainPieces(const Terrain& terrain, const TerrainColors& colors, int cells, int stride);
/// The colour attribute of the ground's grid sample (x, z) (the ground pass keeps the share of
/// each detail pattern there).
using GroundPaint = std::function<Vec4(int x, int z)>;
/// terrainPieces with each vertex's colour from `paint`.
std::vector<TerrainPiece> terrainPieces(const Terrain& terrain, const GroundPaint& paint, int cells, int stride);

/// A piece of the ground at several levels of detail in one mesh: the finest level's grid
/// first, whose vertices the coarser levels share (every 2nd, 4th, ... of them), then each
/// coarser level's skirt. Level k draws the triangles terrainPieces gives at stride 2^k.
struct TerrainPieceLevels {
    struct Run {
        int first = 0, count = 0;  // indices
    };
    Mesh mesh;
    std::vector<Run> levels;  // finest first
    Vec3 min{0, 0, 0}, max{0, 0, 0};  // the box around the finest level
};
/// The pieces terrainPieces cuts, each at `levels` levels of detail, handed to `use` one at a
/// time, so the whole ground is never held on the CPU at once.
void forEachTerrainPiece(const Terrain& terrain, const GroundPaint& paint, int cells, int levels,
                         const std::function<void(TerrainPieceLevels&&)>& use);

/// Meshes by key, each built once, on first use; `Stored` is what a mesh is kept as (a GPU
/// mesh in the renderer).
template <class Stored>
class MeshCache {
public:
    template <class Make>
    Stored& get(const std::string& key, Make&& make) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            it = entries_.emplace(key, make()).first;
            ++builds_;
        }
        return it->second;
    }
    std::size_t size() const { return entries_.size(); }
    /// How many meshes were built so far (a mesh is never built twice).
    std::size_t builds() const { return builds_; }
    void clear() { entries_.clear(); }

private:
    std::unordered_map<std::string, Stored> entries_;
    std::size_t builds_ = 0;
};

} // namespace tg
