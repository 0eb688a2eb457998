/*
 * Ties a collider's place in the physics world to its component's life and holds helpers for
 * shapes. Entry goes through the object's engine, while leaving goes through the world that
 * setSlot recorded, so without one both exits do nothing. The free functions at the end turn plain
 * values into shape keys and turned boxes into bounds.
 */
#include "platform/physics/Collider.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <cstring>

namespace tg {

RigidBody* Collider::attachedRigidBody() const {
    RigidBody* rb = object().get<RigidBody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Collider::onEnable() {
    if (SceneObject* o = &object(); o->engine()) o->engine()->physics().addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapePose(const Vec3& position, const Quat& rotation, const Vec3& scale, Vec3& outPosition,
                         Quat& outRotation) const {
    // The offset is scaled before it is turned: centre (1, 0, 0) at scale (2, 1, 1) lands 2 units
    // along the object's own x axis.
    outPosition = position + rotation * (shapeCenter() * scale);
    outRotation = rotation;
}

void Collider::complainOnce(int problem, const std::string& what) const {
    // Kinds 32 apart share a bit, so 1 and 33 silence each other.
    const std::uint32_t bit = std::uint32_t{1} << (problem & 31);
    if (complained_ & bit) return;
    complained_ |= bit;
    Log::error(std::string(className()) + " on " + object().path() + ": " + what);
}

std::uint64_t mixKey(std::uint64_t key, const void* data, std::size_t size) {
    // FNV-1a, eight bytes at a time with a shift to spread the high bits back down: only
    // equality matters, and every collider's key is worked out at every physics step.
    const auto* p = static_cast<const unsigned char*>(data);
    // Starting from 0, leading zero words would leave the key at 0 however many there were.
    if (key == 0) key = 1469598103934665603ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        key = (key ^ word) * 1099511628211ull;
        key ^= key >> 29;
    }
    for (; i < size; ++i) {
        key ^= p[i];
        key *= 1099511628211ull;
    }
    return key;
}

Bounds orientedBoxBounds(const Vec3& center, const Quat& rotation, const Vec3& half) {
    const glm::mat3 m = glm::mat3_cast(rotation);
    // Each world extent sums the absolute shares of the three half axes: half (2, 1, 1) turned 90
    // degrees about y gives (1, 1, 2).
    Vec3 e(0.f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) e[row] += std::fabs(m[col][row]) * half[col];
    return Bounds{center - e, center + e};
}

} // namespace tg
