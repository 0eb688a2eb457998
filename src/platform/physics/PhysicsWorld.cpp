/*
 * Runs Bullet behind the game's components: each collider and rigid body in the world has a slot
 * that owns its Bullet objects, and Bullet user pointers lead into that slot. A step copies
 * changed objects into Bullet, applies drag and forces, simulates, writes dynamic poses back, then
 * compares the touching pairs with those of the step before to raise notices. Queries sync first
 * when the frame or step count has moved on. Notices run game code that may remove colliders or
 * step again, so the new pair lists are in place before the first hook runs.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tg {

namespace detail {

// A component marked destroyed no longer counts, so an object whose body is on its way out falls
// through to the nearest parent that still has one.
const SceneObject* ownerOf(const SceneObject& o) {
    for (const SceneObject* x = &o; x; x = x->parent())
        for (const auto& c : x->components())
            if (c->makesBody() && !c->destroyed()) return x;
    return nullptr;
}

Collider* colliderIn(Component& c) { return c.isCollider() ? static_cast<Collider*>(&c) : nullptr; }

// Tests the class's hook bits, not whether the component is enabled: a disabled listener counts
// here, and notifyObject checks for enabled ones when a notice goes out.
bool listensOnObject(const SceneObject& o) {
    constexpr std::uint16_t kHeard = kTriggerEnterHook | kTriggerStayHook | kTriggerExitHook;
    for (const auto& c : o.components())
        if (!c->destroyed() && (c->classInfo().hooks & kHeard)) return true;
    return false;
}

bool oneBody(const ProxyInfo& a, const ProxyInfo& b) {
    // Two objects without an owner both hold nullptr, which must not make them one body; hence the
    // test of a.owner first. The family test below then covers parents and children that have
    // neither mover nor rigid body.
    if (a.owner && a.owner == b.owner) return true;
    return a.object == b.object || a.object->isDescendantOf(b.object) || b.object->isDescendantOf(a.object);
}

// For a lone collider `child` is ignored, as it may be a triangle number of a mesh. For a body it
// picks the part that was hit; an index outside the list, such as -1 when Bullet gave none, falls
// back to the first child, and a body without children gives nullptr.
Collider* colliderOf(const btCollisionObject* o, int child) {
    const ProxyInfo* info = infoOf(o);
    if (!info) return nullptr;
    if (info->collider) return info->collider->collider;
    if (info->body) {
        const auto& ch = info->body->children;
        if (child >= 0 && static_cast<std::size_t>(child) < ch.size()) return ch[static_cast<std::size_t>(child)]->collider;
        return ch.empty() ? nullptr : ch.front()->collider;
    }
    return nullptr;
}

} // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;
using detail::FoundPair;
using detail::PairList;
using detail::infoOf;
using detail::PairKey;
using detail::PairRecord;
using detail::ProxyInfo;

namespace {

// Manifold points this close count as touching: resting bodies hover within Bullet's margins.
constexpr float kContactSlop = 0.01f;

// Decides which pairs Bullet looks at closely. Two colliders that neither move by physics nor
// watch for overlaps never need to meet; an overlap with a trigger matters only when one of
// the two objects has a component that hears it (no hit zone does, so an animal's zones are
// never tested against the ground, the scenery or the zones of the animals round it); and the
// colliders of one body never meet each other (an animal's mover, hit zones and claws).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Both sides must accept the other's layer, which is why setLayersCollide writes both
        // masks.
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const ProxyInfo* ia = infoOf(a);
        const ProxyInfo* ib = infoOf(b);
        if (!ia || !ib) return true;
        const bool triggers = ia->trigger || ib->trigger;
        if (!(triggers || ia->body || ib->body)) return false;
        // Comes after the body test, so a trigger that nobody hears is refused even against a
        // rigid body.
        if (triggers && !ia->listens && !ib->listens) return false;
        return !detail::oneBody(*ia, *ib);
    }
};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool passes(const ProxyInfo* info, std::uint32_t mask, bool triggers) {
    return info && (layerBit(info->layer) & mask) && (triggers || !info->trigger);
}

struct Found {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
};

// Rays never call game code while they run, so one list serves every ray, and keeps its room.
std::vector<Found> rayHitScratch;

// Collects ray hits, either the nearest one or the nearest point on every collider.
struct RayCollector : btCollisionWorld::RayResultCallback {
    // `found` refers to the shared list, so a collector's results last until the next collector is
    // made; the casts copy them out before they return.
    RayCollector(std::uint32_t mask, bool triggers, bool all) : found(rayHitScratch), mask_(mask), triggers_(triggers), all_(all) {
        found.clear();
    }

    bool needsCollision(btBroadphaseProxy* p) const override { return passes(infoOf(p), mask_, triggers_); }

    // The returned fraction tells Bullet how far along the ray it still has to look. For the
    // nearest hit it shrinks with each find, and as Bullet reports hits nearer than that, a plain
    // overwrite is enough. For all hits it stays at its starting value, so nothing behind a hit is
    // cut off, and each collider keeps its smallest fraction: hits at 0.6, 0.3 and 0.8 on one
    // collider leave 0.3.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child index in m_triangleIndex, which is how a
        // hit on a body finds its collider.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = detail::colliderOf(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        if (!all_) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            found.assign(1, Found{c, r.m_hitFraction, n});
            return r.m_hitFraction;
        }
        for (Found& f : found)
            if (f.collider == c) {
                if (r.m_hitFraction < f.fraction) f = Found{c, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
        found.push_back(Found{c, r.m_hitFraction, n});
        return m_closestHitFraction;
    }

    std::vector<Found>& found;

private:
    std::uint32_t mask_;
    bool triggers_;
    bool all_;
};

struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    SweepCollector(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : ClosestConvexResultCallback(from, to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return passes(infoOf(p), mask_, triggers_); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The base class keeps the fraction, point and normal but not the child. Bullet reports a
        // result when it is no farther than the best so far, so the index stored last belongs to
        // the hit that is kept.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;

private:
    std::uint32_t mask_;
    bool triggers_;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* probe, std::uint32_t mask, bool triggers, std::vector<Collider*>& out)
        : probe_(probe), mask_(mask), triggers_(triggers), out_(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return passes(infoOf(p), mask_, triggers_); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are still a little apart, with a positive distance;
        // those are not an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either side of the pair, and the child index has to be taken from
        // the same side as the other object.
        const bool probeFirst = w0->getCollisionObject() == probe_;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = detail::colliderOf(other, probeFirst ? index1 : index0);
        // One collider can give several points, so it is looked for before it is added. Parts of
        // one body are listed separately.
        if (c && std::find(out_.begin(), out_.end(), c) == out_.end()) out_.push_back(c);
        return 0;
    }

private:
    const btCollisionObject* probe_;
    std::uint32_t mask_;
    bool triggers_;
    std::vector<Collider*>& out_;
};

// A binary search, so the list must be in key order, as collectPairs leaves it.
const PairRecord* findPair(const PairList& list, const PairKey& key) {
    auto it = std::lower_bound(list.begin(), list.end(), key, [](const auto& e, const PairKey& k) { return e.first < k; });
    return it != list.end() && it->first == key ? &it->second : nullptr;
}

PairRecord* findPair(PairList& list, const PairKey& key) {
    return const_cast<PairRecord*>(findPair(static_cast<const PairList&>(list), key));
}

enum class Notice { Enter, Stay, Exit, Contact };

// Holds a copy of the pair, not a pointer into the lists, because a hook may change or replace
// those lists while events are still being delivered.
struct Event {
    Notice kind;
    PairKey key;
    PairRecord pair;
};

// Kept from step to step, so raising notices makes nothing new once it has had room enough.
std::vector<Event> eventScratch;

void (Component::*hookOf(Notice n))(Collider&) {
    switch (n) {
    case Notice::Enter: return &Component::onTriggerEnter;
    case Notice::Stay: return &Component::onTriggerStay;
    case Notice::Exit: return &Component::onTriggerExit;
    case Notice::Contact: return &Component::onContact;
    }
    return &Component::onContact;
}

} // namespace

namespace {
// Pointers to member functions cannot be switch labels, hence the chain of compares.
std::uint16_t hookBit(void (Component::*hook)(Collider&)) {
    if (hook == &Component::onTriggerEnter) return kTriggerEnterHook;
    if (hook == &Component::onTriggerStay) return kTriggerStayHook;
    if (hook == &Component::onTriggerExit) return kTriggerExitHook;
    if (hook == &Component::onContact) return kContactHook;
    if (hook == &Component::onMoverBump) return kMoverBumpHook;
    return kEveryHook;
}
} // namespace

void detail::notifyObject(SceneObject& receiver, const Ref<Collider>& other, void (Component::*hook)(Collider&)) {
    // Most objects have nobody listening (a hit zone hears every step it spends in another):
    // those are passed over before anything is held.
    const std::uint16_t bit = hookBit(hook);
    bool listening = false;
    for (const auto& c : receiver.components())
        if (c->classInfo().hooks & bit) {
            listening = true;
            break;
        }
    if (!listening) return;
    // Holds the object until the last hook has returned, even if one of them destroys it.
    std::shared_ptr<SceneObject> keep = receiver.weak_from_this().lock();
    if (!keep || keep->destroyed()) return;
    // Hooks may add components while we walk them (they wait for the next notice); a removed
    // one is marked destroyed first and only taken off the list at the end of the frame. So
    // the list is walked by index up to its length now, each component held while it runs.
    const std::size_t n = keep->components().size();
    for (std::size_t i = 0; i < n && i < keep->components().size(); ++i) {
        // Looked at through the list before the component is held, so those that do not listen
        // cost no reference count.
        if (!(keep->components()[i]->classInfo().hooks & bit)) continue;
        const std::shared_ptr<Component> c = keep->components()[i];
        // Asked again before each hook, since the hook before may have destroyed the other
        // collider. That ends the whole walk, while a disabled or destroyed listener is just
        // passed over.
        Collider* o = other.get();
        if (!o || keep->destroyed()) return;
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        ((*c).*hook)(*o);
    }
}

// ---- Impl -------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e)
    : engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config),
      filter(std::make_unique<PairFilter>()) {
    world.setGravity(toBt(gravity));
    // Bullet gets a plain pointer; `filter` owns the object and has to live as long as the
    // broadphase asks it.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    detail::registerTriggerAlgorithms(dispatcher, config, algorithms);
    // The broadphase keeps every collider's box this much larger than the collider: animals
    // and their hit zones move a few centimetres a step and so stay inside their box for
    // several steps, instead of being put back in the tree and paired again at every one.
    gDbvtMargin = 0.2f;
    // With this off Bullet refreshes the boxes of active objects only at each step. Whatever moves
    // a sleeping collider must call updateSingleAabb itself, as syncCollider does.
    world.setForceUpdateAllAabbs(false);
    layerMasks.fill(kAllLayers);
}

// Empties the world while all members are alive. They are destroyed in reverse order of
// declaration, slots before the Bullet world, which would otherwise still point at objects already
// gone.
PhysicsWorld::Impl::~Impl() { clear(); }

void PhysicsWorld::Impl::clear() {
    pendingExits.clear();
    overlaps.clear();
    contacts.clear();
    riders.clear();
    // Bullet's pairs go first, each found by its hash: an object leaving the broadphase looks
    // through every pair for its own, which for a whole scene's colliders one by one is
    // quadratic (a crowd of thousands took seconds to unload).
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    while (pairs.size() > 0) {
        // Taken by value, because the removal overwrites the array entry. Working from the end
        // leaves no other pair to be moved into the gap.
        const btBroadphasePair last = pairs[pairs.size() - 1];
        cache.removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, &dispatcher);
    }
    for (auto& b : bodies) {
        unplaceBody(*b);
        b->rigidBody->setSlot(nullptr);
    }
    for (auto& s : colliders) {
        // The body slots are about to be freed, so no collider slot may go on pointing at one.
        s->body = nullptr;
        if (s->object) world.removeCollisionObject(s->object.get());
        s->collider->setSlot(nullptr, nullptr);
    }
    bodies.clear();
    colliders.clear();
    terrains.clear();
    ++bodyEpoch;
}

void PhysicsWorld::Impl::readPose(const Collider& c, Vec3& p, Quat& q, Vec3& s) const {
    const SceneObject& o = c.object();
    p = o.position();
    q = o.rotation();
    s = o.lossyScale();
}

// A compare of raw bytes. A character mover names radius to center, two floats and a vector of
// three: 20 of the 32 bytes there is room for, so a changed radius rebuilds the shape and a
// changed slopeLimit does not. Bitwise also means that a NaN left in a field equals its own copy
// and does not force a rebuild at every sync.
bool PhysicsWorld::Impl::sameShape(const Collider& c, const ColliderSlot& s) {
    if (const std::size_t n = c.shapeFieldBytes()) return std::memcmp(c.shapeFields(), s.shapeFields.data(), n) == 0;
    return c.shapeKey() == s.shapeKey;
}

// Has to go with every placing and rebuilding: with an old copy left in the slot, syncCollider
// would see a difference and put the collider in anew at each sync.
void PhysicsWorld::Impl::keepShape(const Collider& c, ColliderSlot& s) {
    if (const std::size_t n = c.shapeFieldBytes()) std::memcpy(s.shapeFields.data(), c.shapeFields(), n);
    else s.shapeKey = c.shapeKey();
}

// All ones differs from the world's running count, so the next syncCollider gets past its early
// return and asks bodyFor again.
void PhysicsWorld::Impl::recheckBodyOf(const SceneObject& o) {
    for (const auto& comp : o.components())
        if (auto* c = detail::colliderIn(*comp); c && c->slot()) c->slot()->bodyEpoch = ~std::uint64_t{0};
}

// A rigid body that is out of the world has no slot, so its colliders stand alone meanwhile.
BodySlot* PhysicsWorld::Impl::bodyFor(const Collider& c) {
    RigidBody* rb = c.object().get<RigidBody>();
    return rb ? rb->slot() : nullptr;
}

// Expects a slot that is out of the Bullet world; callers unplace it first. It records everything
// syncCollider later compares, then either joins the body on the object or makes a collision
// object of its own.
void PhysicsWorld::Impl::place(ColliderSlot& s) {
    Collider& c = *s.collider;
    SceneObject& o = c.object();
    readPose(c, s.position, s.rotation, s.scale);
    s.stamp = o.transformStamp();
    s.bodyEpoch = bodyEpoch;
    // Keeps the layer within the mask table and the 32 bits of a mask: layer 33 would act as 33 &
    // 31 = 1.
    s.layer = o.layer() & 31;
    // A mover is solid whatever its isTrigger field says.
    s.trigger = c.isTrigger && !c.isMover();
    keepShape(c, s);
    s.info = ProxyInfo{&o, &s, nullptr, s.layer, s.trigger, c.isMover(), false, detail::ownerOf(o), detail::listensOnObject(o)};
    // A trigger stays out of the body, whose compound shape is solid as a whole.
    BodySlot* b = (!s.trigger && c.canJoinBody()) ? bodyFor(c) : nullptr;
    s.joinsBody = b != nullptr;
    if (b) {
        s.body = b;
        b->children.push_back(&s);
        rebuildCompound(*b);
        return;
    }
    s.shape = c.makeShape(s.scale);
    // The slot stays in the list without a Bullet object. When the shape fields or the key change,
    // syncCollider places it again and it gets another chance at a shape.
    if (!s.shape) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    Vec3 sp;
    Quat sq;
    c.shapePose(s.position, s.rotation, s.scale, sp, sq);
    obj->setWorldTransform(toBt(sp, sq));
    int flags = c.isMover() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // Bullet looks after the boxes of what it keeps awake at every step and pairs two sleepers
    // never. Lone colliders are moved by the world's sync, which puts their boxes right itself,
    // and every pair of two that nobody hears is refused anyway: only a listener stays awake.
    obj->setActivationState(s.info.listens ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Points into the slot. Slots are held by unique_ptr, so their addresses stay the same while
    // the vector of them grows.
    obj->setUserPointer(&s.info);
    world.addCollisionObject(obj.get(), static_cast<int>(layerBit(s.layer)), static_cast<int>(maskOf(s.layer)));
    s.object = std::move(obj);
    if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) {
        // Points at the terrain collider's own grid; unplace clears it and takes the slot off the
        // list of terrains.
        s.grid = &terrain->grid();
        terrains.push_back(&s);
    }
}

// Works on a slot that is only partly placed, or not at all, since each part is checked. The
// serial and the pair lists are left alone, so taking a collider out and putting it straight back
// raises neither exit nor enter if it still overlaps at the next step.
void PhysicsWorld::Impl::unplace(ColliderSlot& s) {
    if (BodySlot* b = s.body) {
        // Off the list before the rebuild, which would otherwise add its shape again.
        b->children.erase(std::remove(b->children.begin(), b->children.end(), &s), b->children.end());
        s.body = nullptr;
        s.child = -1;
        rebuildCompound(*b);
    }
    if (s.object) {
        world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.grid) {
        terrains.erase(std::remove(terrains.begin(), terrains.end(), &s), terrains.end());
        s.grid = nullptr;
    }
    s.shape.reset();
}

// Makes the body's shape again from its list of children, after any of them came, went or changed.
// Old child shapes are taken off from the end, so none has to move up.
void PhysicsWorld::Impl::rebuildCompound(BodySlot& b) {
    if (!b.compound || !b.body) return;
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    int index = 0;
    for (ColliderSlot* s : b.children) {
        Collider& c = *s->collider;
        readPose(c, s->position, s->rotation, s->scale);
        keepShape(c, *s);
        s->shape = c.makeShape(s->scale);
        s->child = -1;
        if (!s->shape) continue;
        Vec3 offset;
        Quat turn;
        // Asked for an object at the origin and unturned, so the answer is the shape's offset
        // within the body; the body's own transform brings in the object's pose.
        c.shapePose(Vec3(0.f), Quat(1, 0, 0, 0), s->scale, offset, turn);
        b.compound->addChildShape(toBt(offset, turn), s->shape.get());
        // Only children with a shape are counted. If the second of three has none, the indices are
        // 0, -1, 1; the partition below reorders the list to 0, 1, -1, so that entry 1 is the
        // compound's child 1 and colliderOf can index the list directly.
        s->child = index++;
    }
    // Child indices in the compound must match the list, so colliders without a shape go last.
    std::stable_partition(b.children.begin(), b.children.end(), [](const ColliderSlot* s) { return s->child >= 0; });
    if (!b.kinematic) {
        // Stays zero for a body without shapes, which Bullet takes as one that torque cannot turn.
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        b.body->setMassProps(b.mass, inertia);
        b.body->updateInertiaTensor();
    }
    // True once the body is in the world. Its box is then out of date, and its cached pairs were
    // set up for the old children; cleaning them makes Bullet set them up again.
    if (b.body->getBroadphaseHandle()) {
        world.updateSingleAabb(b.body.get());
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
    }
}

void PhysicsWorld::Impl::placeBody(BodySlot& b) {
    RigidBody& rb = *b.rigidBody;
    SceneObject& o = rb.object();
    b.layer = o.layer() & 31;
    b.kinematic = rb.isKinematic;
    b.mass = rb.safeMass();
    b.scale = o.lossyScale();
    b.info = ProxyInfo{&o, nullptr, &b, b.layer, false, false, !b.kinematic, &o, detail::listensOnObject(o)};
    b.compound = std::make_unique<btCompoundShape>(true);
    // Bullet expects zero mass of a body it does not move, so a kinematic one gets none here
    // whatever its mass field says.
    btRigidBody::btRigidBodyConstructionInfo ci(b.kinematic ? 0.f : b.mass, nullptr, b.compound.get(), btVector3(0, 0, 0));
    ci.m_startWorldTransform = toBt(o.position(), o.rotation());
    // Bullet's damping is off because step() applies the drag fields itself.
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b.info);
    if (b.kinematic) b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Without this flag, adding the body or changing the world's gravity would overwrite the
    // gravity set per body below, and useGravity would have no effect.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Keeps the body from falling asleep, so it goes on being simulated and reporting its
    // contacts.
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setGravity(rb.useGravity && !b.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
    world.addRigidBody(b.body.get(), static_cast<int>(layerBit(b.layer)), static_cast<int>(maskOf(b.layer)));
    // The body went in with an empty compound. Called now, the rebuild finds its broadphase handle
    // and puts the box right as well as the shape.
    rebuildCompound(b);
    if (!b.kinematic) {
        // The motion is kept by the component, so a body that is taken out and put back goes on at
        // the speed it had.
        b.body->setLinearVelocity(toBt(rb.velocity()));
        b.body->setAngularVelocity(toBt(rb.angularVelocity()));
    }
    // Marks the pose as the body's own, so the next syncBody does not take it for a move from
    // outside.
    b.writtenPosition = o.position();
    b.writtenRotation = o.rotation();
}

// The list of children and their `body` pointers stay, so placeBody can put the same parts back;
// removeBody clears them itself. The order follows who points at whom: the body uses the compound,
// and the compound uses the children's shapes.
void PhysicsWorld::Impl::unplaceBody(BodySlot& b) {
    if (b.body) {
        if (b.body->getBroadphaseHandle()) world.removeRigidBody(b.body.get());
        b.body.reset();
    }
    b.compound.reset();
    for (ColliderSlot* s : b.children) {
        s->shape.reset();
        s->child = -1;
    }
}

BodySlot* PhysicsWorld::Impl::bodySlotOf(const RigidBody& rb) { return rb.slot(); }

// Has three ways out, the cheapest first: nothing changed, so return; layer, trigger flag,
// membership of a body, scale or shape changed, so take the collider out and put it back; or just
// the pose changed, so move its Bullet object.
void PhysicsWorld::Impl::syncCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    SceneObject& o = c.object();
    const bool trigger = c.isTrigger && !c.isMover();
    const std::uint64_t stamp = o.transformStamp();
    // Most colliders stand still: the scenery always, and everything between two moves.
    const bool shapeKept = sameShape(c, s);
    if (stamp == s.stamp && s.bodyEpoch == bodyEpoch && (o.layer() & 31) == s.layer && trigger == s.trigger && shapeKept)
        return;
    Vec3 p, sc;
    Quat q;
    readPose(c, p, q, sc);
    // Whether it is part of a body changes only with bodies coming and going, or its trigger flag.
    const bool joins = s.bodyEpoch == bodyEpoch && trigger == s.trigger ? s.joinsBody
                                                                        : !trigger && c.canJoinBody() && bodyFor(c) != nullptr;
    if ((o.layer() & 31) != s.layer || trigger != s.trigger || joins != s.joinsBody || sc != s.scale || !shapeKept) {
        unplace(s);
        place(s);
        return;
    }
    s.stamp = stamp;
    s.bodyEpoch = bodyEpoch;
    // Part of a body, it has no object of its own and goes where the body goes; without a shape
    // there is nothing to move.
    if (s.body || !s.object) return;
    // A raised bodyEpoch alone leads here with the pose unchanged.
    if (p == s.position && q == s.rotation) return;
    s.position = p;
    s.rotation = q;
    Vec3 sp;
    Quat sq;
    c.shapePose(p, q, sc, sp, sq);
    s.object->setWorldTransform(toBt(sp, sq));
    // Most lone colliders are kept asleep, so the step would not refresh this box.
    world.updateSingleAabb(s.object.get());
}

void PhysicsWorld::Impl::syncBody(BodySlot& b, float) {
    RigidBody& rb = *b.rigidBody;
    SceneObject& o = rb.object();
    // Group and mask are fixed when a body is added, and scale and kind go into its shape and
    // mass, so any of these changes makes a new Bullet body. The velocities are stored first,
    // because placeBody reads them back from the component.
    if ((o.layer() & 31) != b.layer || rb.isKinematic != b.kinematic || o.lossyScale() != b.scale) {
        rb.storeVelocities(rb.velocity(), rb.angularVelocity());
        unplaceBody(b);
        placeBody(b);
    }
    // Fetched after the block above, which may have replaced the btRigidBody.
    btRigidBody& body = *b.body;
    if (!b.kinematic && rb.safeMass() != b.mass) {
        b.mass = rb.safeMass();
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        body.setMassProps(b.mass, inertia);
        body.updateInertiaTensor();
    }
    // Set at every sync, so a change of useGravity or of the world's gravity takes effect with the
    // next step.
    body.setGravity(rb.useGravity && !b.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
    const Vec3 p = o.position();
    const Quat q = o.rotation();
    // An exact compare is enough, because the written pose was read back from the object itself.
    if (p == b.writtenPosition && q == b.writtenRotation) return;
    // Someone moved the object: a kinematic body follows, a dynamic one is put there keeping its speed.
    const btTransform t = toBt(p, q);
    if (b.kinematic) body.setWorldTransform(t);
    else body.setCenterOfMassTransform(t);
    b.writtenPosition = p;
    b.writtenRotation = q;
    world.updateSingleAabb(&body);
}

// Bodies come first, so a collider that is put back in joins a body already rebuilt for its
// present layer and scale.
void PhysicsWorld::Impl::syncAll() {
    syncedFrame = engine.time().frameCount;
    syncedStep = steps;
    for (std::size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i], 0.f);
    for (std::size_t i = 0; i < colliders.size(); ++i) syncCollider(*colliders[i]);
}

// The first query of a frame, or after a step, pays for a sync and later ones reuse it. An object
// moved after that is seen where it was until the next sync; syncTransforms forces one.
void PhysicsWorld::Impl::syncIfStale() {
    if (syncedFrame == engine.time().frameCount && syncedStep == steps) return;
    syncAll();
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        RigidBody& rb = *b.rigidBody;
        btRigidBody& body = *b.body;
        // A kinematic body follows its object, so its pose is not written back; its velocity still
        // is.
        if (!b.kinematic) {
            SceneObject& o = rb.object();
            const btTransform& t = body.getWorldTransform();
            o.setPosition(toVec3(t.getOrigin()));
            o.setRotation(toQuat(t.getRotation()));
            // Read back instead of reusing Bullet's values: the object may hand out a slightly
            // rounded pose, and syncBody would take the difference for a move by the game.
            b.writtenPosition = o.position();
            b.writtenRotation = o.rotation();
        }
        rb.storeVelocities(toVec3(body.getLinearVelocity()), toVec3(body.getAngularVelocity()));
    }
}

// Turns Bullet's contact points into two lists of collider pairs, each sorted by key and free of
// duplicates. It reads the previous lists but leaves them as they are, so raiseNotices can compare
// old and new.
void PhysicsWorld::Impl::collectPairs(PairList& nowOverlaps, PairList& nowContacts) {
    std::vector<FoundPair>& found = foundScratch;
    found.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const ProxyInfo* ia = infoOf(m->getBody0());
        const ProxyInfo* ib = infoOf(m->getBody1());
        if (!ia || !ib) continue;
        const bool triggerPair = ia->trigger || ib->trigger;
        if (!triggerPair && !(ia->body || ib->body)) continue;
        // A gap of 0.005 between two solids counts as contact, being under 0.01, while a trigger
        // has to be touched or entered.
        const float limit = triggerPair ? 0.f : kContactSlop;
        // Two lone colliders are one pair whichever point touches; a body's points may name
        // different parts of it.
        const bool lone = ia->collider && ib->collider;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > limit) continue;
            Collider* a = detail::colliderOf(m->getBody0(), p.m_index0);
            Collider* b = detail::colliderOf(m->getBody1(), p.m_index1);
            // Both must still have a slot, since the serials that make the key are kept there.
            if (!a || !b || a == b || !a->slot() || !b->slot()) continue;
            // Bullet may name a pair either way round; serials 7 and 3 both ways become the key
            // (3, 7).
            if (b->slot()->serial < a->slot()->serial) std::swap(a, b);
            found.push_back({PairKey{a->slot()->serial, b->slot()->serial}, a, b, triggerPair});
            if (lone) break;
        }
    }
    // Contacts come before trigger pairs, each group in key order, so points of the same pair end
    // up side by side and the loop below can drop the repeats.
    std::sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) {
        return x.trigger != y.trigger ? x.trigger < y.trigger : x.key < y.key;
    });
    nowOverlaps.clear();
    nowContacts.clear();
    // Both lists are in key order, so the step before is walked alongside, not searched.
    std::size_t oldOverlap = 0, oldContact = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const FoundPair& f = found[i];
        if (i > 0 && found[i - 1].trigger == f.trigger && found[i - 1].key == f.key) continue;  // another point of the same pair
        // A pair that stays keeps its record; only a new one makes references.
        const PairList& before = f.trigger ? overlaps : contacts;
        // Each old list has its own cursor, which moves forward only. That works because the keys
        // within each group rise.
        std::size_t& at = f.trigger ? oldOverlap : oldContact;
        while (at < before.size() && before[at].first < f.key) ++at;
        PairList& into = f.trigger ? nowOverlaps : nowContacts;
        // `announced` starts out false here; raiseNotices carries it over from the old record.
        if (at < before.size() && before[at].first == f.key) into.emplace_back(f.key, PairRecord{before[at].second.a, before[at].second.b});
        else into.emplace_back(f.key, PairRecord{Ref<Collider>(f.a), Ref<Collider>(f.b)});
    }
}

// Works out all events first and calls hooks after that. With old overlaps (1,2) and (3,5) and new
// ones (3,5) and (4,6), it lists an exit for (1,2), an enter for (4,6) and a stay for both new
// pairs, so a pair gets enter and stay in the same step. Contacts are told once, when they begin.
// Exits owed by colliders that left the world go out before all of these.
void PhysicsWorld::Impl::raiseNotices(PairList& nowOverlaps, PairList& nowContacts) {
    // Taken out of the member, so an exit that a hook causes now waits for the next step.
    std::vector<detail::PendingExit> exits = std::move(pendingExits);
    pendingExits.clear();
    std::vector<Event> events;
    // Leaves the shared list empty while hooks run, so a step started from inside a hook builds
    // its events in a list of its own.
    events.swap(eventScratch);
    events.clear();
    // Every list is in key order: the old and new ones are walked side by side.
    for (std::size_t i = 0, j = 0; i < overlaps.size(); ++i) {
        while (j < nowOverlaps.size() && nowOverlaps[j].first < overlaps[i].first) ++j;
        const bool stays = j < nowOverlaps.size() && nowOverlaps[j].first == overlaps[i].first;
        // A pair whose enter did not go out gets no exit.
        if (!stays && overlaps[i].second.announced) events.push_back({Notice::Exit, overlaps[i].first, overlaps[i].second});
    }
    for (std::size_t i = 0, j = 0; i < nowOverlaps.size(); ++i) {
        auto& [key, pair] = nowOverlaps[i];
        while (j < overlaps.size() && overlaps[j].first < key) ++j;
        if (j < overlaps.size() && overlaps[j].first == key) pair.announced = overlaps[j].second.announced;
        else events.push_back({Notice::Enter, key, pair});
    }
    for (const auto& [key, pair] : nowOverlaps) events.push_back({Notice::Stay, key, pair});
    for (std::size_t i = 0, j = 0; i < nowContacts.size(); ++i) {
        while (j < contacts.size() && contacts[j].first < nowContacts[i].first) ++j;
        if (!(j < contacts.size() && contacts[j].first == nowContacts[i].first))
            events.push_back({Notice::Contact, nowContacts[i].first, nowContacts[i].second});
    }
    // The lists of the step before become the next step's room.
    overlaps.swap(nowOverlaps);
    contacts.swap(nowContacts);

    // Exits owed by colliders that left while inside: to the one that stayed, then to the
    // leaver's own object if it is still there.
    for (auto& e : exits) {
        Ref<Collider> leaver(std::static_pointer_cast<Collider>(e.leaver));
        if (Collider* s = e.stayer.get()) detail::notifyObject(s->object(), leaver, &Component::onTriggerExit);
        // The leaver's own object comes first in the tree. If it was destroyed, only the collider
        // that stayed is told.
        if (!e.leaverTree.empty() && !e.leaverTree.front()->destroyed())
            detail::notifyObject(*e.leaverTree.front(), e.stayer, &Component::onTriggerExit);
    }
    const std::uint64_t drops = pairDrops;
    for (const Event& e : events) {
        Collider* a = e.pair.a.get();
        Collider* b = e.pair.b.get();
        if (!a || !b) continue;
        // An earlier notice may have taken one of the two out of the world; while none has
        // dropped a pair, every pair is still there without looking.
        const bool lookUp = pairDrops != drops;
        // An enter is looked up every time, because its record has to be marked. That happens
        // before the hooks run, so that a hook which removes one of the two colliders leaves an
        // exit owed. Exit events are not looked up at all: their pairs have already left the list.
        if (e.kind == Notice::Enter) {
            PairRecord* now = findPair(overlaps, e.key);
            if (!now) continue;
            now->announced = true;
        } else if (e.kind == Notice::Stay) {
            if (lookUp && !findPair(overlaps, e.key)) continue;
        } else if (e.kind == Notice::Contact && lookUp && !findPair(contacts, e.key)) {
            continue;
        }
        const auto hook = hookOf(e.kind);
        detail::notifyObject(a->object(), e.pair.b, hook);
        // The first object's hooks may have destroyed either collider, in which case the second
        // object is not told.
        if (e.pair.b.get() && e.pair.a.get()) detail::notifyObject(b->object(), e.pair.a, hook);
    }
    events.clear();
    // Gives the room back, unless a nested step has left a list at least as large.
    if (eventScratch.capacity() < events.capacity()) eventScratch.swap(events);
}

// Goes through the whole tree below `root` with a stack of its own and touches only colliders
// whose recorded owner is no longer the right one.
void PhysicsWorld::Impl::reown(SceneObject& root) {
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (const auto& k : o->children()) stack.push_back(k.get());
        const SceneObject* owner = nullptr;
        bool known = false;
        for (const auto& comp : o->components()) {
            auto* c = detail::colliderIn(*comp);
            ColliderSlot* s = c ? c->slot() : nullptr;
            if (!s) continue;
            // Worked out once per object, and only when it has a collider in the world, as the
            // search climbs through all its parents.
            if (!known) owner = detail::ownerOf(*o), known = true;
            if (s->info.owner == owner) continue;
            // Bullet asks PairFilter when it makes a pair and then keeps the answer. Going out and
            // in again makes it ask anew, with the new owner in the slot's info.
            unplace(*s);
            place(*s);
        }
    }
}

void PhysicsWorld::Impl::relisten(SceneObject& o) {
    if (!detail::listensOnObject(o)) return;
    for (const auto& comp : o.components()) {
        auto* c = detail::colliderIn(*comp);
        ColliderSlot* s = c ? c->slot() : nullptr;
        // A body's part is skipped, because Bullet's pointer for it leads to the body's info,
        // handled below.
        if (!s || s->body || s->info.listens) continue;
        unplace(*s);
        place(*s);
    }
    if (const RigidBody* rb = o.get<RigidBody>(); rb && rb->slot() && !rb->slot()->info.listens) {
        BodySlot& b = *rb->slot();
        b.info.listens = true;
        // Out and in again so that its pairs are filtered anew; the Bullet body itself is kept,
        // along with its shape and speed.
        world.removeRigidBody(b.body.get());
        world.addRigidBody(b.body.get(), static_cast<int>(layerBit(b.layer)), static_cast<int>(maskOf(b.layer)));
    }
}

// Must run before the collider loses its slot, as it finds the pairs by serial. Each announced
// overlap becomes an exit owed to the next step; contacts end without a notice.
void PhysicsWorld::Impl::dropPairsOf(ColliderSlot& s) {
    // Tells a raiseNotices that is still delivering that it must now look its pairs up.
    ++pairDrops;
    const std::uint64_t id = s.serial;
    auto involves = [id](const auto& e) { return e.first.first == id || e.first.second == id; };
    for (const auto& [key, pair] : overlaps) {
        if (key.first != id && key.second != id) continue;
        const bool leaverIsA = key.first == id;
        detail::PendingExit e;
        e.leaver = s.collider->weak_from_this().lock();
        for (SceneObject* o = &s.collider->object(); o; o = o->parent())
            if (auto held = o->weak_from_this().lock()) e.leaverTree.push_back(std::move(held));
        e.stayer = leaverIsA ? pair.b : pair.a;
        if (e.leaver && pair.announced) pendingExits.push_back(std::move(e));
    }
    overlaps.erase(std::remove_if(overlaps.begin(), overlaps.end(), involves), overlaps.end());
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), involves), contacts.end());
}

bool PhysicsWorld::Impl::checkRay(const Vec3& direction, float maxDistance, const char* what) {
    // The squared length has to be above 1e-20, so a direction shorter than 1e-10 counts as zero.
    // An infinite distance passes, and the casts cut it to kMaxQueryDistance.
    if (finite(direction) && glm::dot(direction, direction) > 1e-20f && !std::isnan(maxDistance)) return true;
    if (!complainedZeroRay) {
        complainedZeroRay = true;
        Log::error(std::string(what) + ": the direction must be finite and not zero, and the distance a number; "
                   "nothing is hit (said once)");
    }
    return false;
}

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    // Written as a negation so that NaN is refused as well.
    if (!(dt > 0.f) || !std::isfinite(dt)) {
        Log::error("physics step refused: the step must be a positive number of seconds");
        return;
    }
    ++m.pairDrops;  // a step run from inside a notice replaces the lists that notice walks
    m.syncAll();
    for (auto& bp : m.bodies) {
        BodySlot& b = *bp;
        RigidBody& rb = *b.rigidBody;
        // Taken before the kinematic test, so forces put on a kinematic body are taken too and go
        // unused.
        const Vec3 force = rb.takeForce();
        const Vec3 torque = rb.takeTorque();
        if (b.kinematic) continue;
        btRigidBody& body = *b.body;
        // Dividing slows the body without ever turning it round, however large the drag: with drag
        // 2 and a step of 0.02 a speed of 10 becomes 10 / 1.04, about 9.62. A negative drag counts
        // as none.
        body.setLinearVelocity(body.getLinearVelocity() / (1.f + std::max(0.f, rb.drag) * dt));
        body.setAngularVelocity(body.getAngularVelocity() / (1.f + std::max(0.f, rb.angularDrag) * dt));
        body.applyCentralForce(toBt(force));
        body.applyTorque(toBt(torque));
    }
    // With zero substeps Bullet advances by exactly dt in one go, instead of saving up time and
    // moving in fixed steps.
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    // Counted before the notices, so a query made inside a hook syncs again.
    ++m.steps;

    // The scratch lists are taken out while notices run: a handler that steps the world
    // again gets fresh ones instead of these.
    PairList nowOverlaps, nowContacts;
    nowOverlaps.swap(m.overlapsScratch);
    nowContacts.swap(m.contactsScratch);
    m.collectPairs(nowOverlaps, nowContacts);
    m.raiseNotices(nowOverlaps, nowContacts);
    // After the swap in raiseNotices these hold the pairs of the step before; clearing them lets
    // go of their references and keeps the room.
    nowOverlaps.clear();
    nowContacts.clear();
    m.overlapsScratch.swap(nowOverlaps);
    m.contactsScratch.swap(nowContacts);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit,
                           std::uint32_t layerMask, bool hitTriggers) {
    Impl& m = *impl_;
    if (!m.checkRay(direction, maxDistance, "raycast") || !finite(origin) || !(maxDistance > 0.f)) return false;
    m.syncIfStale();
    const Vec3 d = glm::normalize(direction);
    const float len = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + d * len);
    RayCollector cb(layerMask, hitTriggers, false);
    m.world.rayTest(from, to, cb);
    if (cb.found.empty()) return false;
    const auto& f = cb.found.front();
    // The ray was built `len` long from a unit direction, so a fraction of 0.2 on a ray of 50 is a
    // distance of 10.
    hit.distance = static_cast<float>(f.fraction) * len;
    hit.point = origin + d * hit.distance;
    hit.normal = toVec3(f.normal);
    hit.collider = f.collider;
    hit.object = &f.collider->object();
    return true;
}

// Gives one hit per collider, in the order Bullet found them and not by distance. `out` is emptied
// even when the ray is refused.
void PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::vector<RayHit>& out,
                              std::uint32_t layerMask, bool hitTriggers) {
    Impl& m = *impl_;
    out.clear();
    if (!m.checkRay(direction, maxDistance, "raycastAll") || !finite(origin) || !(maxDistance > 0.f)) return;
    m.syncIfStale();
    const Vec3 d = glm::normalize(direction);
    const float len = std::min(maxDistance, kMaxQueryDistance);
    RayCollector cb(layerMask, hitTriggers, true);
    m.world.rayTest(toBt(origin), toBt(origin + d * len), cb);
    out.reserve(cb.found.size());
    for (const auto& f : cb.found) {
        RayHit h;
        h.distance = static_cast<float>(f.fraction) * len;
        h.point = origin + d * h.distance;
        h.normal = toVec3(f.normal);
        h.collider = f.collider;
        h.object = &f.collider->object();
        out.push_back(h);
    }
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RayHit& hit,
                              std::uint32_t layerMask, bool hitTriggers) {
    Impl& m = *impl_;
    if (!m.checkRay(direction, maxDistance, "sphereCast") || !finite(origin) || !(maxDistance > 0.f)) return false;
    if (!(radius > 0.f) || !std::isfinite(radius)) {
        Log::error("sphereCast: the radius must be a positive number; nothing is hit");
        return false;
    }
    m.syncIfStale();
    const Vec3 d = glm::normalize(direction);
    const float len = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + d * len);
    btSphereShape sphere(radius);
    SweepCollector cb(from, to, layerMask, hitTriggers);
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    m.world.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return false;
    Collider* c = detail::colliderOf(cb.m_hitCollisionObject, cb.child);
    if (!c) return false;
    // How far the sphere's centre travelled before touching; the point below lies on the surface
    // that was touched, not at that centre.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * len;
    hit.point = toVec3(cb.m_hitPointWorld);
    hit.normal = toVec3(cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : cb.m_hitNormalWorld);
    hit.collider = c;
    hit.object = &c->object();
    return true;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, std::uint32_t layerMask,
                                 bool hitTriggers) {
    Impl& m = *impl_;
    out.clear();
    if (!finite(center) || !(radius > 0.f) || !std::isfinite(radius)) {
        Log::error("overlapSphere: the centre must be finite and the radius a positive number; nothing is found");
        return;
    }
    m.syncIfStale();
    btSphereShape sphere(radius);
    // The probe is not added to the world. Bullet asks the collector what to test it against, not
    // PairFilter, so triggers that nobody listens to can be found as well.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform t;
    t.setIdentity();
    t.setOrigin(toBt(center));
    probe.setWorldTransform(t);
    OverlapCollector cb(&probe, layerMask, hitTriggers, out);
    m.world.contactTest(&probe, cb);
}

const Vec3& PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!finite(g)) {
        Log::error("setGravity refused: gravity must be finite");
        return;
    }
    impl_->gravity = g;
    // Bodies have world gravity switched off and pick up the new value in their next syncBody.
    impl_->world.setGravity(toBt(g));
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("setLayersCollide: layers are 0..31, not " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    Impl& m = *impl_;
    // Called for both directions: parting layers 3 and 5 clears bit 5 in the mask of 3 and bit 3
    // in the mask of 5.
    auto set = [&](int x, int y) {
        auto& mask = m.layerMasks[static_cast<std::size_t>(x)];
        mask = collide ? (mask | layerBit(y)) : (mask & ~layerBit(y));
    };
    set(a, b);
    set(b, a);
    // Every Bullet object carries its mask: put them all back in with the new table.
    for (auto& s : m.colliders)
        if (s->object) {
            // Lone colliders only; those in a body come back with it in the loop below.
            m.unplace(*s);
            m.place(*s);
        }
    for (auto& b2 : m.bodies) {
        m.unplaceBody(*b2);
        m.placeBody(*b2);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->layerMasks[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
}

void PhysicsWorld::syncTransforms() { impl_->syncAll(); }

void PhysicsWorld::clear() { impl_->clear(); }

void PhysicsWorld::settle() {
    Impl& m = *impl_;
    // The broadphase moves what has not moved for two of its passes from its tree of moving
    // things to its tree of resting ones, all at once: for a freshly loaded scene that is
    // every collider, and the second step of play paid five frames' worth for it.
    m.syncAll();
    for (int pass = 0; pass < 2; ++pass) m.broadphase.calculateOverlappingPairs(&m.dispatcher);
}

void PhysicsWorld::objectMoved(SceneObject& o) { impl_->reown(o); }

void PhysicsWorld::listenerAdded(SceneObject& o) { impl_->relisten(o); }

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::addCollider(Collider& c) {
    Impl& m = *impl_;
    if (c.slot()) return;
    auto s = std::make_unique<ColliderSlot>();
    s->collider = &c;
    // Serials are not reused, so a collider that leaves and returns forms new pairs and gets a
    // fresh enter.
    s->serial = m.nextSerial++;
    ColliderSlot& ref = *s;
    m.colliders.push_back(std::move(s));
    c.setSlot(&ref, this);
    m.place(ref);
    // A mover makes one body of everything below it.
    if (c.isMover()) m.reown(c.object());
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& m = *impl_;
    ColliderSlot* s = c.slot();
    if (!s) return;
    // First, while the slot and the collider's link to it are still whole; the slot itself is
    // freed last, after its Bullet object has left the world.
    m.dropPairsOf(*s);
    m.unplace(*s);
    c.setSlot(nullptr, nullptr);
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [s](const auto& p) { return p.get() == s; });
    if (it != m.colliders.end()) m.colliders.erase(it);
}

void PhysicsWorld::addBody(RigidBody& rb) {
    Impl& m = *impl_;
    if (rb.slot()) return;
    auto b = std::make_unique<BodySlot>();
    b->rigidBody = &rb;
    m.recheckBodyOf(rb.object());
    BodySlot& ref = *b;
    m.bodies.push_back(std::move(b));
    // Set before any collider is placed, because bodyFor reaches the body through it.
    rb.setSlot(&ref);
    m.placeBody(ref);
    // Solid colliders already on the object become the body's shape.
    for (const auto& comp : rb.object().components()) {
        auto* c = detail::colliderIn(*comp);
        ColliderSlot* s = c ? c->slot() : nullptr;
        if (s && !s->body && c->canJoinBody() && !s->trigger) {
            m.unplace(*s);
            m.place(*s);
        }
    }
    m.reown(rb.object());
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    Impl& m = *impl_;
    BodySlot* b = rb.slot();
    if (!b) return;
    m.recheckBodyOf(rb.object());
    // Copied, as the slot that holds the list is erased before the colliders are placed again.
    std::vector<ColliderSlot*> children = b->children;
    m.unplaceBody(*b);
    for (ColliderSlot* s : children) {
        s->body = nullptr;
        s->child = -1;
    }
    b->children.clear();
    // Cleared before the colliders go back in; bodyFor would otherwise still find this body and
    // they would join it instead of standing alone.
    rb.setSlot(nullptr);
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [b](const auto& p) { return p.get() == b; });
    if (it != m.bodies.end()) m.bodies.erase(it);
    // Its colliders stay in the world, standing alone.
    for (ColliderSlot* s : children) m.place(*s);
}

} // namespace tg
