/*
 * Keeps a triangle mesh in the object's frame and turns it into Bullet shapes on demand. setMesh
 * checks and swaps the arrays, makeShape builds one triangle tree from them when first asked and
 * hands out scaled shapes that point at it, and bounds works from the vertices directly. Bullet
 * reads the packed arrays through raw pointers, so a mesh change leaves the world, drops the tree,
 * replaces the data and enters again, in that order.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>

namespace tg {

TG_COMPONENT(MeshCollider) {
    TG_FIELD(c, isTrigger);
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

bool MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    std::string problem;
    if (indices.size() % 3 != 0) problem = "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (std::uint32_t i : indices)
        if (problem.empty() && i >= vertices.size())
            problem = "index " + std::to_string(i) + " is past the " + std::to_string(vertices.size()) + " vertices";
    for (const Vec3& v : vertices)
        if (problem.empty() && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)))
            problem = "a vertex is not finite";
    // The old shape refers to the old arrays: it leaves the Bullet world before they change,
    // quietly, since to the game the collider never left.
    detail::ColliderSlot* s = slot();
    // Null while the collider is out of the world; then just the data changes.
    PhysicsWorld::Impl* world = s ? &engine().physics().impl() : nullptr;
    if (world) world->unplace(*s);
    // The tree was built on array_, so it goes first.
    base_.reset();
    array_.reset();
    if (problem.empty()) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
    } else {
        vertices_.clear();
        indices_.clear();
        Log::error("MeshCollider on " + object().path() + ": mesh refused, " + problem);
    }
    // Counted up for a refused mesh too, since its shape changed as well, to none.
    ++revision_;
    if (world) world->place(*s);
    return problem.empty();
}

// Transforms every vertex, so a turned mesh gets a tight box. An empty mesh gives a box of no size
// at the object's position.
Bounds MeshCollider::bounds() const {
    const SceneObject& o = object();
    if (vertices_.empty()) return Bounds{o.position(), o.position()};
    const Mat4 m = o.worldMatrix();
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const Vec3& v : vertices_) {
        const Vec3 w(m * Vec4(v, 1.f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds{lo, hi};
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    if (indices_.empty()) return nullptr;
    if (!base_) {
        packed_.clear();
        for (const Vec3& v : vertices_) packed_.insert(packed_.end(), {v.x, v.y, v.z});
        packedIndices_.assign(indices_.begin(), indices_.end());
        // Six indices make 6 / 3 = 2 triangles, read in strides of three ints.
        array_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices_.size() / 3), packedIndices_.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices_.size()), packed_.data(), static_cast<int>(3 * sizeof(float)));
        base_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true);
    }
    return std::make_unique<btScaledBvhTriangleMeshShape>(base_.get(), btVector3(scale.x, scale.y, scale.z));
}

} // namespace tg
