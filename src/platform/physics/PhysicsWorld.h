#pragma once
// The physics world: every enabled collider, rigid body and character mover of the running
// scene, the fixed step that simulates them, and the queries game code asks of them
// (rays, sphere sweeps, sphere overlaps).
//
// A step, in order:
//   1. colliders whose objects moved (and kinematic bodies) are put where their objects are
//   2. drag, forces and gravity act and the bodies move
//   3. dynamic bodies write their pose back to their objects
//   4. trigger exits of colliders that left the world since the last step, then trigger
//      enter / stay / exit and contact notices, on the components of both objects
//
// Queries see colliders where their objects stood at the first query of the current frame
// stage (a physics step, or the frame after the steps); movers and bodies are always current.
// Code that teleports an object and queries at once calls syncTransforms() between.

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tg {

class Engine;
class Collider;
class RigidBody;
class CharacterMover;
class SceneObject;

/// One place a ray or sweep met a collider.
struct RayHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};       // unit, facing back along the ray
    float distance = 0.f;       // from the ray's origin
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
};

/// The mask bit of one layer (0..31); 0 for a layer outside that range.
constexpr std::uint32_t layerBit(int layer) {
    return layer >= 0 && layer < 32 ? (std::uint32_t{1} << layer) : 0u;
}
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer but 2, the layer of things the game's rays look through.
inline constexpr std::uint32_t kDefaultRaycastMask = ~layerBit(2);
/// Rays and sweeps longer than this are cut to it.
inline constexpr float kMaxQueryDistance = 100000.f;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step: move colliders to their objects, simulate, write bodies back, raise notices.
    void step(float dt);

    // ---- queries ------------------------------------------------------------------------
    /// The nearest collider along the ray within maxDistance on the layers of layerMask.
    /// `direction` need not be unit length. False (hit untouched) when nothing is met.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit,
                 std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = true);
    /// Every collider along the ray, each once at its nearest point. `out` is cleared first.
    /// The order is NOT by distance (it follows the broadphase); callers that need the
    /// nearest first sort by RayHit::distance.
    void raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::vector<RayHit>& out,
                    std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = true);
    /// The first collider a sphere of `radius` meets when swept along the ray.
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RayHit& hit,
                    std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = true);
    /// Every collider that overlaps the sphere, each once, in no promised order. `out` is cleared first.
    void overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                       std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = true);

    // ---- settings -----------------------------------------------------------------------
    const Vec3& gravity() const;
    /// Gravity of every body that uses gravity; (0, -9.81, 0) unless set.
    void setGravity(const Vec3& g);
    /// Whether colliders of layers a and b touch, trigger and block each other (all pairs do at first).
    /// Queries are filtered by their own mask, not by this table.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    /// Puts every collider where its object is now (queries do this once per frame stage by themselves).
    void syncTransforms();
    /// Once a frame, after the frame hooks: every character mover standing on something that
    /// moved or turned since the last frame moves and turns with it (CharacterMover::carry).
    void carryRiders();
    /// The scene is going: every collider, mover and body leaves the world at once, with no
    /// trigger exits; their components then find themselves already out of it.
    void clear();
    /// A scene has just been built: what stands in it is sorted into the broadphase now, not
    /// at the second step of play.
    void settle();
    /// Colliders in the world (enabled, on active objects), movers included.
    std::size_t colliderCount() const;
    /// Physics steps run so far.
    std::uint64_t stepCount() const;

    // ---- for the physics components -----------------------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    /// The engine, when `o` went under another parent: its colliders may be part of another body now.
    void objectMoved(SceneObject& o);
    /// The engine, when a component that hears trigger notices was made on `o`.
    void listenerAdded(SceneObject& o);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tg
