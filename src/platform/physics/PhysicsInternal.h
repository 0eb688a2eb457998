#pragma once
// The physics world's own bookkeeping, shared by the physics components' sources and never
// by game code: the Bullet objects that stand for each collider and body, how a Bullet object
// leads back to its collider, and conversions between the two math libraries.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Heightfield.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tg {

class Collider;
class RigidBody;
class SceneObject;

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 toVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

namespace detail {

struct BodySlot;

/// What a Bullet object stands for; every object the world adds points its user pointer here.
struct ProxyInfo {
    SceneObject* object = nullptr;
    struct ColliderSlot* collider = nullptr;  // a lone collider (or mover)
    BodySlot* body = nullptr;                 // a rigid body and the colliders that make its shape
    int layer = 0;
    bool trigger = false;
    bool mover = false;
    bool dynamic = false;  // a rigid body that is not kinematic
    const SceneObject* owner = nullptr;  // the body it is part of (ownerOf), never dereferenced
    bool listens = false;  // a component of its object hears trigger notices (listensOnObject)
};

/// Whether a component of `o` hears trigger notices: an overlap only matters when one side's
/// object has such a component.
bool listensOnObject(const SceneObject& o);

/// The object whose body a collider on `o` is part of: the nearest one up the tree, `o` itself
/// first, that carries a character mover or a rigid body; nullptr when there is none. An
/// animal's mover, its hit zones and its claws all have the animal.
const SceneObject* ownerOf(const SceneObject& o);
/// `c` as a collider, or nullptr.
Collider* colliderIn(Component& c);

/// Colliders of one body never meet (an animal's zones and claws among themselves), nor those
/// of an object and its parents or children.
bool oneBody(const ProxyInfo& a, const ProxyInfo& b);

/// One collider in the world.
struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  // order of first entry; gives notices a stable order
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // when it stands alone
    const HeightGrid* grid = nullptr;           // a terrain's, while its shape is in the world
    BodySlot* body = nullptr;                   // when it is part of a rigid body's shape
    int child = -1;                             // its index in that body's compound shape
    ProxyInfo info;
    // Where the collider was last put, to tell when its object moved.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::uint64_t shapeKey = 0;  // of a collider without shape fields
    std::array<unsigned char, Collider::kMaxShapeFieldBytes> shapeFields{};  // a copy, as placed
    int layer = 0;
    bool trigger = false;
    bool joinsBody = false;
    // What the last sync saw: the object's transform stamp and the world's body count of
    // changes (set back when a body comes to or leaves its own object, so it looks again).
    // While both hold (and layer, trigger flag and shape key), nothing is to be done.
    std::uint64_t stamp = 0;
    std::uint64_t bodyEpoch = ~std::uint64_t{0};
};

/// One rigid body in the world.
struct BodySlot {
    RigidBody* rigidBody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> children;  // in compound order
    ProxyInfo info;
    Vec3 writtenPosition{0, 0, 0};  // the pose the body last gave its object
    Quat writtenRotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    float mass = 1.f;
    bool kinematic = false;
    int layer = 0;
};

inline const ProxyInfo* infoOf(const btCollisionObject* o) {
    return o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
}
inline const ProxyInfo* infoOf(const btBroadphaseProxy* p) {
    return p ? infoOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}
/// The collider a hit on Bullet object `o` belongs to; `child` is the compound child index for bodies.
Collider* colliderOf(const btCollisionObject* o, int child);

/// A stable key for a pair of colliders: the lower serial first.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

struct PairRecord {
    Ref<Collider> a;
    Ref<Collider> b;
    bool announced = false;  // its enter went out, so an exit is owed when it ends
};

/// Pairs by key, in key order (kept sorted, so a step's lists are merged, not looked up).
using PairList = std::vector<std::pair<PairKey, PairRecord>>;

/// A pair as the contact scan finds it, before it is sorted and told apart from the others.
struct FoundPair {
    PairKey key;
    Collider* a;  // the lower serial
    Collider* b;
    bool trigger;
};

/// A trigger exit owed to the next step because a collider left the world while inside.
struct PendingExit {
    // The leaver, its object and that object's parents stay readable until the notice is out,
    // even when the whole tree was destroyed meanwhile.
    std::shared_ptr<Component> leaver;
    std::vector<std::shared_ptr<SceneObject>> leaverTree;  // its object first, then the parents
    Ref<Collider> stayer;
};

/// Calls `hook` with `other` on every live, active and enabled component of `receiver`'s object.
/// Safe while hooks destroy or deactivate things: it stops as soon as either side is gone.
void notifyObject(SceneObject& receiver, const Ref<Collider>& other, void (Component::*hook)(Collider&));

} // namespace detail

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e);
    ~Impl();

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> algorithms;

    std::vector<std::unique_ptr<detail::ColliderSlot>> colliders;
    // The terrains in the world; movers meet them through their height grids.
    std::vector<detail::ColliderSlot*> terrains;
    std::vector<std::unique_ptr<detail::BodySlot>> bodies;
    std::uint64_t nextSerial = 1;
    Vec3 gravity{0.f, -9.81f, 0.f};
    std::array<std::uint32_t, 32> layerMasks;
    std::uint64_t steps = 0;
    // Counts whole-world changes that can make any collider join or leave a body (a body
    // entering or leaving tells only the colliders of its own object: recheckBodyOf).
    std::uint64_t bodyEpoch = 0;
    // The frame stage queries last synced in: (frame count, step count).
    std::uint64_t syncedFrame = ~std::uint64_t{0};
    std::uint64_t syncedStep = ~std::uint64_t{0};

    detail::PairList overlaps;
    detail::PairList contacts;
    std::uint64_t pairDrops = 0;  // counts changes to those lists other than a step's own
    // Kept between steps so their room is reused: a step makes nothing new for pairs that stay.
    std::vector<detail::FoundPair> foundScratch;
    detail::PairList overlapsScratch;
    detail::PairList contactsScratch;
    std::vector<detail::PendingExit> pendingExits;
    // Movers standing on something that may move, carried along once a frame.
    std::vector<Ref<CharacterMover>> riders;
    bool complainedZeroRay = false;

    // Everything out of the world at once, without notices; the components are told they are out.
    void clear();
    // Entering and leaving the Bullet world, without notices.
    void place(detail::ColliderSlot& s);
    void unplace(detail::ColliderSlot& s);
    void placeBody(detail::BodySlot& b);
    void unplaceBody(detail::BodySlot& b);
    void rebuildCompound(detail::BodySlot& b);
    // A body came to or left `o`: its colliders ask again at their next sync whether they are part of it.
    void recheckBodyOf(const SceneObject& o);
    detail::BodySlot* bodyFor(const Collider& c);
    detail::BodySlot* bodySlotOf(const RigidBody& rb);
    void readPose(const Collider& c, Vec3& p, Quat& q, Vec3& s) const;
    static bool sameShape(const Collider& c, const detail::ColliderSlot& s);
    static void keepShape(const Collider& c, detail::ColliderSlot& s);

    void syncAll();
    void syncIfStale();
    void syncCollider(detail::ColliderSlot& s);
    void syncBody(detail::BodySlot& b, float dt);
    void writeBack();
    void collectPairs(detail::PairList& nowOverlaps, detail::PairList& nowContacts);
    void raiseNotices(detail::PairList& nowOverlaps, detail::PairList& nowContacts);
    void dropPairsOf(detail::ColliderSlot& s);
    // Puts colliders below `root` whose body changed back in, so Bullet pairs them anew.
    void reown(SceneObject& root);
    // The same for the colliders and body of `o` when a component there starts to listen.
    void relisten(SceneObject& o);

    std::uint32_t maskOf(int layer) const { return layerMasks[static_cast<std::size_t>(layer & 31)]; }
    bool checkRay(const Vec3& direction, float maxDistance, const char* what);
};


} // namespace tg
