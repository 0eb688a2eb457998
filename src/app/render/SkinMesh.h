#pragma once
// A mesh whose every vertex follows up to four bones, each with a weight: one smooth surface
// that bends where an animal's skeleton bends. The GPU poses it from one matrix per bone;
// posed() does the same on the CPU for tests.

#include "app/render/Mesh.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace tg {

struct SkinVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec4 color{1, 1, 1, 1};  // alpha: how warm this part of the body is
    Vec4 bones{0, 0, 0, 0};  // bone indices
    Vec4 weights{1, 0, 0, 0};
};

/// One bone's share of a vertex.
struct Influence {
    int bone = 0;
    float weight = 0.f;  // an unused slot has none
};

class SkinMesh {
public:
    static constexpr int kMaxBones = 16;
    using Binding = std::array<Influence, 4>;

    std::vector<SkinVertex> vertices;
    std::vector<std::uint32_t> indices;

    /// Adds `mesh` with every vertex bound as `binding` says (weights are normalised; a zero
    /// weight leaves a slot unused).
    void append(const Mesh& mesh, const Binding& binding);
    /// Adds `mesh` with vertex i bound by `bind(i)`.
    void append(const Mesh& mesh, const std::function<Binding(std::size_t)>& bind);

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    Mesh::Bounds bounds() const;
    /// The surface moved by `skin` (bone i's pose times the inverse of its rest), normals too.
    Mesh posed(std::span<const Mat4> skin) const;
};

} // namespace tg
