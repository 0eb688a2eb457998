#pragma once
// The base of every shape the physics world knows. A collider belongs to its object's layer,
// follows its object, and is in the world only while it is enabled on an active object.
// A solid box, sphere or capsule on an object with a rigid body becomes part of that body.

#include "platform/Component.h"
#include "platform/Math.h"

#include <cassert>
#include <cstdint>
#include <memory>

class btCollisionShape;

namespace tg {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderSlot;
}

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    Collider() { physicsRole_ |= kColliderRole; }

    /// A trigger zone: nothing bumps into it, it reports what overlaps it.
    bool isTrigger = false;

    /// The box around the collider where its object is now.
    virtual Bounds bounds() const = 0;
    /// The enabled rigid body on the same object, or nullptr.
    RigidBody* attachedRigidBody() const;
    /// True while the collider takes part in the world.
    bool inWorld() const { return slot_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // ---- what the world asks of each kind of collider ------------------------------------
    /// The shape at the object's scale, centred where shapePose puts it; nullptr while there is
    /// nothing to collide with (a terrain collider without terrain, an empty mesh).
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    /// Where the shape sits in the world for an object at (position, rotation, scale).
    virtual void shapePose(const Vec3& position, const Quat& rotation, const Vec3& scale, Vec3& outPosition,
                           Quat& outRotation) const;
    /// Offset of the shape from the object's origin, in the object's frame, before scaling.
    virtual Vec3 shapeCenter() const { return Vec3(0, 0, 0); }
    /// Changes whenever makeShape would build a different shape; asked only of colliders that
    /// name no shape fields (a mesh, the terrain).
    virtual std::uint64_t shapeKey() const { return 0; }
    /// The plain fields the shape is made from, as raw bytes (empty when the class answers
    /// shapeKey instead). The world keeps a copy and rebuilds the shape when they differ: a
    /// compare of a few words each step, where working out a key of every collider cost more
    /// than moving the ones that moved.
    const unsigned char* shapeFields() const { return reinterpret_cast<const unsigned char*>(this) + shapeOffset_; }
    std::size_t shapeFieldBytes() const { return shapeBytes_; }
    static constexpr std::size_t kMaxShapeFieldBytes = 32;
    /// Box, sphere and capsule join a rigid body on their object; meshes and terrain never move by physics.
    virtual bool canJoinBody() const { return false; }
    /// A character mover: a kinematic capsule that only moves when told to.
    virtual bool isMover() const { return false; }

    /// Engine side: the world's record of this collider, nullptr while out of the world.
    detail::ColliderSlot* slot() const { return slot_; }
    void setSlot(detail::ColliderSlot* s, PhysicsWorld* w) {
        slot_ = s;
        world_ = w;
    }

protected:
    /// Writes one error line about this collider, once per collider and kind of problem.
    void complainOnce(int problem, const std::string& what) const;
    /// Names the shape fields: `first` to `last`, declared one after another in the class.
    /// Kept as an offset, so it holds for every object of the class.
    template <class First, class Last>
    void setShapeFields(const First& first, const Last& last) {
        const auto* self = reinterpret_cast<const unsigned char*>(this);
        const auto* from = reinterpret_cast<const unsigned char*>(&first);
        const auto* to = reinterpret_cast<const unsigned char*>(&last) + sizeof(Last);
        assert(from > self && to > from && static_cast<std::size_t>(to - from) <= kMaxShapeFieldBytes);
        shapeOffset_ = static_cast<std::uint16_t>(from - self);
        shapeBytes_ = static_cast<std::uint16_t>(to - from);
    }

private:
    detail::ColliderSlot* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    mutable std::uint32_t complained_ = 0;
    std::uint16_t shapeOffset_ = 0;
    std::uint16_t shapeBytes_ = 0;
};

/// Mixes bytes of plain values into a running shape key.
std::uint64_t mixKey(std::uint64_t key, const void* data, std::size_t size);
template <class T>
std::uint64_t mixKey(std::uint64_t key, const T& v) {
    return mixKey(key, &v, sizeof(T));
}

/// The box around a box of half extents `half` centred at `center`, turned by `rotation`.
Bounds orientedBoxBounds(const Vec3& center, const Quat& rotation, const Vec3& half);

} // namespace tg
