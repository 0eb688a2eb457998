#pragma once
// One mesh drawn many times in one call, each copy placed by a row of per-instance values
// (attributes 4 to 6): grass cards, flowers, bushes, trees, snowflakes. The rows are replaced
// whenever the set changes (every frame for what follows the eye); the buffer keeps its room.

#include "app/render/GpuMesh.h"
#include "platform/Math.h"

#include <span>

namespace tg {

/// Where and how one copy stands. The shaders read: place.xyz position, place.w scale across;
/// shape.xy the cosine and sine of its turn about the vertical, shape.z a shade of its own
/// (0..1), shape.w its phase in the wind; extra.xyz a tint, extra.w its scale upward.
struct Instance {
    Vec4 place{0, 0, 0, 1};
    Vec4 shape{1, 0, 0.5f, 0};
    Vec4 extra{1, 1, 1, 1};
};

class InstancedMesh {
public:
    InstancedMesh() = default;
    ~InstancedMesh();
    InstancedMesh(const InstancedMesh&) = delete;
    InstancedMesh& operator=(const InstancedMesh&) = delete;
    InstancedMesh(InstancedMesh&& other) noexcept;
    InstancedMesh& operator=(InstancedMesh&& other) noexcept;

    /// Makes the copy's mesh (replacing one given before).
    void setMesh(const Mesh& mesh);
    /// Replaces the rows; the buffer grows when needed and never shrinks.
    void setInstances(std::span<const Instance> rows);
    /// Draws the first `count` rows (all of them when below 0) with the program in use.
    /// Returns the triangles drawn.
    long draw(int count = -1) const;
    int instances() const { return rows_; }
    bool empty() const { return mesh_.empty() || rows_ == 0; }
    int trianglesPerCopy() const { return mesh_.indexCount() / 3; }

private:
    void release();
    GpuMesh mesh_;
    GLuint vao_ = 0, buffer_ = 0;
    int rows_ = 0, capacity_ = 0;
};

} // namespace tg
