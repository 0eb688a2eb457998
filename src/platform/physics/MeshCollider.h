#pragma once
// A fixed triangle mesh, for models whose shape a box would miss (buildings, rock faces).
// The mesh is given in code, in the object's frame; it follows its object but never joins a
// rigid body.

#include "platform/physics/Collider.h"

#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace tg {

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Replaces the mesh: three indices per triangle into `vertices`. False, with one error line
    /// and the mesh left empty, when an index is out of range or the count is not a multiple of 3.
    bool setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    std::size_t triangleCount() const { return indices_.size() / 3; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    Bounds bounds() const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    std::uint64_t shapeKey() const override { return revision_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t revision_ = 1;
    // Built once per mesh; scaled copies refer to it.
    mutable std::vector<float> packed_;
    mutable std::vector<int> packedIndices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> array_;
    mutable std::unique_ptr<btBvhTriangleMeshShape> base_;
};

} // namespace tg
