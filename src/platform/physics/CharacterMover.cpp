#include "platform/physics/CharacterMover.h"

#include "platform/ContractCheck.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace tg {

TG_COMPONENT(CharacterMover) {
    TG_FIELD(c, radius);
    TG_FIELD(c, height);
    TG_FIELD(c, center);
    TG_FIELD(c, slopeLimit);
    TG_FIELD(c, stepOffset);
    TG_FIELD(c, skinWidth);
}

void CharacterMover::checkContract(ContractCheck& check) const {
    if (!(radius > 0.f) || !saneNumber(radius) || !(height > 0.f) || !saneNumber(height))
        check.problem("CharacterMover radius " + printFloat(radius) + " and height " + printFloat(height) +
                      " give no capsule to walk with");
    if (!(slopeLimit >= 0.f && slopeLimit <= 90.f)) check.problem("CharacterMover.slopeLimit " + printFloat(slopeLimit) + " is no angle from 0 to 90");
}

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrateIterations = 3;
constexpr float kGatherSlack = 0.1f;  // pushes out of overlaps up to this far keep the gathered colliders
constexpr float kTiny = 1e-6f;
const Vec3 kUp(0.f, 1.f, 0.f);

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What stops a mover: solid, non-dynamic colliders on layers its own layer meets, outside its own body.
bool blocks(const detail::ProxyInfo* info, const detail::ProxyInfo* me, std::uint32_t mask) {
    if (!info || info->trigger || info->dynamic || !(layerBit(info->layer) & mask)) return false;
    return !detail::oneBody(*info, *me);
}

bool blocks(const btBroadphaseProxy* p, const btCollisionObject* self, const detail::ProxyInfo* me, std::uint32_t mask) {
    return p->m_clientObject != self && blocks(detail::infoOf(p), me, mask);
}

// Terrain is met through its height grid (see Walker::sweep), not through Bullet's tests.
bool isTerrain(const btBroadphaseProxy* p) {
    const detail::ProxyInfo* info = detail::infoOf(p);
    return info && info->collider && info->collider->grid;
}

struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    MoverSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self, const detail::ProxyInfo* me,
               std::uint32_t mask)
        : ClosestConvexResultCallback(from, to), self_(self), me_(me), mask_(mask), dir_((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return !isTerrain(p) && blocks(p, self_, me_, mask_); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the capsule is moving away from (or along) does not hold it back.
        if (n.dot(dir_) > -1e-3f) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;

private:
    const btCollisionObject* self_;
    const detail::ProxyInfo* me_;
    std::uint32_t mask_;
    btVector3 dir_;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* self, const detail::ProxyInfo* me, std::uint32_t mask) : self_(self), me_(me), mask_(mask) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return !isTerrain(p) && blocks(p, self_, me_, mask_); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const float depth = -static_cast<float>(cp.getDistance());
        if (depth <= deepest) return 0;
        const bool selfFirst = w0->getCollisionObject() == self_;
        deepest = depth;
        push = toVec3(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        other = detail::colliderOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(), selfFirst ? index1 : index0);
        return 0;
    }
    float deepest = 1e-4f;  // shallower touches are the skin at work, not an overlap
    Vec3 push{0.f};
    Collider* other = nullptr;

private:
    const btCollisionObject* self_;
    const detail::ProxyInfo* me_;
    std::uint32_t mask_;
};

struct MoverRay : btCollisionWorld::ClosestRayResultCallback {
    MoverRay(const btVector3& from, const btVector3& to, const btCollisionObject* self, const detail::ProxyInfo* me,
             std::uint32_t mask)
        : ClosestRayResultCallback(from, to), self_(self), me_(me), mask_(mask) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return blocks(p, self_, me_, mask_); }

private:
    const btCollisionObject* self_;
    const detail::ProxyInfo* me_;
    std::uint32_t mask_;
};

/// The colliders a move touched, each once, in the order it touched them. Moves touch a
/// handful, so they live in place; a move that touches more spills into the heap.
template <class T>
class TouchList {
public:
    void add(const T& c) {
        for (std::size_t i = 0; i < size(); ++i)
            if ((*this)[i] == c) return;
        push(c);
    }
    void push(const T& c) {
        if (count_ < kInPlace) inPlace_[count_++] = c;
        else more_.push_back(c);
    }
    std::size_t size() const { return count_ + more_.size(); }
    const T& operator[](std::size_t i) const { return i < count_ ? inPlace_[i] : more_[i - count_]; }

private:
    static constexpr std::size_t kInPlace = 16;
    T inPlace_[kInPlace]{};
    std::size_t count_ = 0;
    std::vector<T> more_;
};

struct SweepHit {
    bool hit = false;
    float distance = 0.f;
    Vec3 normal{0.f};
    Vec3 point{0.f};
    Collider* collider = nullptr;
};

// One move of one mover: collide-and-slide in three passes (step up, across, down).
class Walker {
public:
    Walker(PhysicsWorld::Impl& world, CharacterMover& mover, btCollisionObject& self, float radius, float height)
        : world_(world), self_(self), me_(detail::infoOf(&self)),
          mask_(world.maskOf(mover.object().layer())),
          capsule_(radius, std::max(0.f, height - 2.f * radius)),
          foot_(radius),
          radius_(radius),
          bottom_(std::max(0.f, height * 0.5f - radius)),
          skin_(std::clamp(mover.skinWidth, 0.001f, radius * 0.5f)),
          step_(std::max(0.f, mover.stepOffset)),
          cosLimit_(std::cos(glm::radians(std::clamp(mover.slopeLimit, 0.f, 90.f))) - 1e-4f) {
        for (detail::ColliderSlot* t : world.terrains)
            if (t->object && blocks(&t->info, me_, mask_) && terrainCount_ < kMaxTerrains) terrains_[terrainCount_++] = t;
    }

    struct Outcome {
        Vec3 end{0.f};
        bool grounded = false;
        Collider* ground = nullptr;     // what it ended standing on
        bool blockedBySteep = false;    // a wall or too steep a slope held the move back
        bool steppedOntoSteep = false;  // lifted over something only to land on steep ground
        TouchList<Collider*> touched;
    };

    /// Pushes the capsule out of whatever moved into it; then gathers what the rest of the
    /// move could meet (within `reach` of where it stands, across and up or down).
    void depenetrate(Vec3& p, const Vec3& reach) {
        const Vec3 start = p;
        gather(p, reach + Vec3(kGatherSlack));
        for (int i = 0; i < kDepenetrateIterations; ++i) {
            placeSelf(p);
            Overlaps cb(&self_, me_, mask_);
            if (nearAll_) {
                world_.world.contactTest(&self_, cb);
            } else {
                btVector3 lo, hi;
                self_.getCollisionShape()->getAabb(self_.getWorldTransform(), lo, hi);
                for (int k = 0; k < nearCount_; ++k) {
                    const btBroadphaseProxy* proxy = near_[k]->getBroadphaseHandle();
                    if (TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax))
                        world_.world.contactPairTest(&self_, near_[k], cb);
                }
            }
            // Only the lower cap can be in the ground: whatever is above it stands higher still.
            for (int t = 0; t < terrainCount_; ++t) {
                Vec3 push(0.f);
                const float depth = groundOf(*terrains_[t]).sphereDepth(p - kUp * bottom_, radius_, push);
                if (depth > cb.deepest) {
                    cb.deepest = depth;
                    cb.push = push;
                    cb.other = terrains_[t]->collider;
                }
            }
            if (!cb.other) break;
            touch(touched, cb.other);
            p += cb.push * (cb.deepest + skin_ * 0.5f);
        }
        if (glm::length(p - start) > kGatherSlack) gather(p, reach + Vec3(kGatherSlack));
    }

    /// One go at the move: across (lifted by the step offset first when `lifted`), then down.
    Outcome attempt(Vec3 p, const Vec3& across, float vertical, bool wasGrounded, bool lifted) {
        Outcome out;
        const float startFoot = p.y - bottom_ - radius_;
        float lift = 0.f;
        if (lifted) {
            const SweepHit up = sweep(p, p + kUp * step_);
            lift = up.hit ? std::max(0.f, up.distance - skin_) : step_;
            p.y += lift;
        }
        p = slide(p, across, true, out);
        if (vertical > 0.f) p = slide(p, Vec3(0.f, vertical, 0.f), false, out);

        const float down = lift + std::max(0.f, -vertical);
        const float snap = wasGrounded && vertical <= 0.f ? step_ : 0.f;
        const SweepHit ground = sweep(p, p - kUp * (down + snap + 2.f * skin_), true);
        if (!ground.hit) {
            p.y -= down;
        } else if (walkable(ground.normal) || edgeIsStep(ground, p, startFoot)) {
            p.y -= std::min(std::max(0.f, ground.distance - skin_), down + snap);
            out.grounded = true;
            out.ground = ground.collider;
            touch(out.touched, ground.collider);
        } else if (lift > 0.f) {
            out.steppedOntoSteep = true;
        } else {
            const float travel = std::min(std::max(0.f, ground.distance - skin_), down);
            p.y -= travel;
            touch(out.touched, ground.collider);
            const float rest = down - travel;
            if (rest > kTiny) {
                // Steep ground lets the mover slide down it, not stand on it.
                const Vec3 fall(0.f, -rest, 0.f);
                p = slide(p, fall - ground.normal * glm::dot(fall, ground.normal), false, out);
            }
        }
        out.end = p;
        return out;
    }

    /// The move: straight across first; only when something steep holds it back, once more
    /// lifted by the step offset, kept if that gets further and does not end on steep ground.
    Outcome walk(const Vec3& p, const Vec3& across, float vertical, bool wasGrounded) {
        Outcome out = attempt(p, across, vertical, wasGrounded, false);
        if (!out.blockedBySteep || step_ <= 0.f || vertical > 0.f) return out;
        Outcome up = attempt(p, across, vertical, wasGrounded, true);
        const Vec3 wish = glm::normalize(across);
        if (!up.steppedOntoSteep && glm::dot(up.end - p, wish) > glm::dot(out.end - p, wish) + 1e-4f) return up;
        return out;
    }

    static void touch(TouchList<Collider*>& list, Collider* c) {
        if (c) list.add(c);
    }

    void placeSelf(const Vec3& p) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(toBt(p));
        self_.setWorldTransform(t);
    }

    TouchList<Collider*> touched;

private:
    bool walkable(const Vec3& n) const { return n.y >= cosLimit_; }

    // A capsule resting on the edge of a ledge touches it at a slant, so the touch looks steep.
    // It is a step all the same when the edge is no higher than a step above where the move
    // began and the ground just past the edge is walkable (a steep face has no such top).
    bool edgeIsStep(const SweepHit& h, const Vec3& p, float startFoot) {
        if (h.point.y > startFoot + step_ + skin_) return false;
        Vec3 inward(h.point.x - p.x, 0.f, h.point.z - p.z);
        if (glm::length(inward) < 1e-4f) return false;
        inward = glm::normalize(inward);
        const btVector3 from = toBt(h.point + inward * 0.05f + kUp * (0.05f + skin_));
        const btVector3 to = from - toBt(kUp) * (0.1f + 2.f * skin_);
        MoverRay cb(from, to, &self_, me_, mask_);
        world_.world.rayTest(from, to, cb);
        return cb.hasHit() && walkable(glm::normalize(toVec3(cb.m_hitNormalWorld)));
    }

    /// The capsule swept from `from` to `to` (its middle). With `footOnly`, only its lower cap:
    /// going down, nothing but the cap can meet the ground, and a sphere sweeps far cheaper.
    ///
    /// Terrain is always met by the lower cap alone, through its height grid: the ground is
    /// solid below its surface, so a capsule standing upright can touch it only where its
    /// lowest sphere does (every other point of the capsule has a point of that sphere right
    /// below it). That is exact, and far cheaper than Bullet's sweep against the triangles.
    SweepHit sweep(const Vec3& from, const Vec3& to, bool footOnly = false) {
        const float len = glm::length(to - from);
        if (len < kTiny) return {};
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        const Vec3 drop = footOnly ? kUp * bottom_ : Vec3(0.f);
        a.setOrigin(toBt(from - drop));
        b.setOrigin(toBt(to - drop));
        MoverSweep cb(a.getOrigin(), b.getOrigin(), &self_, me_, mask_);
        const btConvexShape* shape = footOnly ? static_cast<const btConvexShape*>(&foot_) : &capsule_;
        if (nearAll_) {
            world_.world.convexSweepTest(shape, a, b, cb, 0.f);
        } else if (nearCount_ > 0) {
            btVector3 lo0, hi0, lo1, hi1;
            shape->getAabb(a, lo0, hi0);
            shape->getAabb(b, lo1, hi1);
            lo0.setMin(lo1);
            hi0.setMax(hi1);
            for (int k = 0; k < nearCount_ && cb.m_closestHitFraction > 0.f; ++k) {
                btCollisionObject* o = near_[k];
                const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                if (!TestAabbAgainstAabb2(lo0, hi0, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
                btCollisionWorld::objectQuerySingle(shape, a, b, o, o->getCollisionShape(), o->getWorldTransform(), cb, 0.f);
            }
        }
        SweepHit h;
        if (cb.hasHit()) {
            h.hit = true;
            h.distance = static_cast<float>(cb.m_closestHitFraction) * len;
            h.normal = glm::normalize(toVec3(cb.m_hitNormalWorld));
            h.point = toVec3(cb.m_hitPointWorld);
            h.collider = detail::colliderOf(cb.m_hitCollisionObject, cb.child);
        }
        for (int t = 0; t < terrainCount_; ++t) {
            detail::GroundHit g;
            if (!groundOf(*terrains_[t]).sweepSphere(from - kUp * bottom_, to - kUp * bottom_, radius_, g)) continue;
            const float d = g.fraction * len;
            if (h.hit && d >= h.distance) continue;
            h.hit = true;
            h.distance = d;
            h.normal = g.normal;
            h.point = g.point;
            h.collider = terrains_[t]->collider;
        }
        return h;
    }

    /// What a move could meet but the terrain: the solid colliders whose boxes come within
    /// `reach` (per axis) of the capsule standing at `p`. Each sweep then tests those few instead of
    /// walking the world's whole broadphase again (too many of them: back to the world's own
    /// queries for this move).
    void gather(const Vec3& p, const Vec3& reach) {
        placeSelf(p);
        btVector3 lo, hi;
        self_.getCollisionShape()->getAabb(self_.getWorldTransform(), lo, hi);
        const btVector3 r = toBt(reach);
        struct Near : btBroadphaseAabbCallback {
            Walker& w;
            explicit Near(Walker& walker) : w(walker) {}
            bool process(const btBroadphaseProxy* proxy) override {
                if (isTerrain(proxy) || !blocks(proxy, &w.self_, w.me_, w.mask_)) return true;
                if (w.nearCount_ == kMaxNear) w.nearAll_ = true;
                else w.near_[w.nearCount_++] = static_cast<btCollisionObject*>(proxy->m_clientObject);
                return true;
            }
        } near(*this);
        nearCount_ = 0;
        nearAll_ = false;
        world_.world.getBroadphase()->aabbTest(lo - r, hi + r, near);
    }

    static detail::HeightfieldView groundOf(const detail::ColliderSlot& t) {
        return detail::HeightfieldView(*t.grid, toVec3(t.object->getWorldTransform().getOrigin()));
    }

    Vec3 slide(Vec3 p, const Vec3& motion, bool acrossPass, Outcome& out) {
        Vec3 remaining = motion;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < kTiny) break;
            const Vec3 dir = remaining / len;
            const SweepHit h = sweep(p, p + remaining);
            if (!h.hit) {
                p += remaining;
                break;
            }
            touch(out.touched, h.collider);
            // Back off so the gap to the surface, measured along its normal, is the skin.
            const float facing = std::max(std::fabs(glm::dot(dir, h.normal)), 0.1f);
            const float travel = std::clamp(h.distance - skin_ / facing, 0.f, len);
            p += dir * travel;
            const Vec3 rest = dir * (len - travel);
            const Vec3& n = h.normal;
            if (acrossPass && walkable(n) && n.y > 0.05f) {
                // Up a slope it can climb: the same ground covered, the height following the slope.
                remaining = Vec3(rest.x, -(n.x * rest.x + n.z * rest.z) / n.y, rest.z);
            } else if (acrossPass) {
                // Too steep to climb: it stops the mover like an upright wall would.
                out.blockedBySteep = true;
                Vec3 wall(n.x, 0.f, n.z);
                wall = glm::length(wall) > 1e-4f ? glm::normalize(wall) : n;
                remaining = rest - wall * glm::dot(rest, wall);
            } else {
                remaining = rest - n * glm::dot(rest, n);
            }
            if (glm::dot(remaining, motion) <= 0.f) break;
        }
        return p;
    }

    PhysicsWorld::Impl& world_;
    btCollisionObject& self_;
    const detail::ProxyInfo* me_;
    std::uint32_t mask_;
    btCapsuleShape capsule_;
    btSphereShape foot_;
    float radius_;
    float bottom_;  // from the capsule's middle down to the centre of its lower cap
    float skin_;
    float step_;
    float cosLimit_;
    static constexpr int kMaxTerrains = 4;
    detail::ColliderSlot* terrains_[kMaxTerrains] = {};
    int terrainCount_ = 0;
    static constexpr int kMaxNear = 64;
    btCollisionObject* near_[kMaxNear] = {};
    int nearCount_ = 0;
    bool nearAll_ = true;  // until gathered, every sweep asks the world
};

} // namespace

void CharacterMover::safeSize(float& outRadius, float& outHeight) const {
    outRadius = radius;
    outHeight = height;
    if (!std::isfinite(radius) || radius <= 0.f) {
        complainOnce(0, "radius must be positive and finite; 0.5 is used");
        outRadius = 0.5f;
    }
    if (!std::isfinite(height)) outHeight = 2.f * outRadius;
    outHeight = std::max(outHeight, 2.f * outRadius);
}

Bounds CharacterMover::bounds() const {
    float r = 0.f, h = 0.f;
    safeSize(r, h);
    const SceneObject& o = object();
    return capsuleBounds(o.position() + o.rotation() * center, kUp, r, h);
}

std::unique_ptr<btCollisionShape> CharacterMover::makeShape(const Vec3&) const {
    float r = 0.f, h = 0.f;
    safeSize(r, h);
    return makeCapsuleShape(1, r, h);
}

void CharacterMover::shapePose(const Vec3& position, const Quat& rotation, const Vec3&, Vec3& outPosition,
                               Quat& outRotation) const {
    // Always upright, whatever way the object faces or leans.
    outPosition = position + rotation * center;
    outRotation = Quat(1, 0, 0, 0);
}

void CharacterMover::move(const Vec3& motion) {
    detail::ColliderSlot* s = slot();
    if (!isActiveAndEnabled() || !s || !s->object) {
        complainOnce(2, "move() while the mover is disabled or its object inactive; it stays where it is");
        return;
    }
    if (!finite(motion)) {
        complainOnce(3, "move() with a motion that is not finite; ignored");
        return;
    }
    PhysicsWorld::Impl& world = engine().physics().impl();
    world.syncIfStale();
    world.syncCollider(*s);  // its own size may have changed since the stage began
    if (!s->object) return;
    SceneObject& o = object();
    float r = 0.f, h = 0.f;
    safeSize(r, h);

    Vec3 startPos;
    Quat startRot;
    shapePose(o.position(), o.rotation(), Vec3(1.f), startPos, startRot);
    Walker w(world, *this, *s->object, r, h);
    Vec3 p = startPos;
    // Everything a move can reach. Across: the motion (slides only shorten it) and a slide
    // down steep ground by at most the step and the fall. Up and down: the climb of the
    // steepest slope it may walk, a step up, the vertical motion, back down by the lift and
    // the fall, and the snap of a step below.
    const float step = std::max(0.f, stepOffset);
    const float skins = 4.f * std::max(0.001f, skinWidth);
    const float flat = glm::length(Vec3(motion.x, 0.f, motion.z));
    const float climb = flat * std::min(20.f, std::tan(glm::radians(std::clamp(slopeLimit, 0.f, 87.f))));
    const float across = flat + step + std::fabs(motion.y) + skins;
    const Vec3 reach(across, climb + 3.f * step + 2.f * std::fabs(motion.y) + skins, across);
    w.depenetrate(p, reach);
    Walker::Outcome out = w.walk(p, Vec3(motion.x, 0.f, motion.z), motion.y, grounded_);
    for (std::size_t i = 0; i < out.touched.size(); ++i) Walker::touch(w.touched, out.touched[i]);

    grounded_ = out.grounded;
    standOn(out.grounded ? out.ground : nullptr);
    const float dt = engine().time().deltaTime;
    velocity_ = dt > 0.f ? (out.end - startPos) / dt : Vec3(0.f);
    o.setPosition(o.position() + (out.end - startPos));
    w.placeSelf(out.end);
    world.world.updateSingleAabb(s->object.get());
    s->position = o.position();
    s->rotation = o.rotation();
    s->stamp = o.transformStamp();

    // Held by reference while the notices run: a bump handler may destroy what was bumped.
    TouchList<Ref<Collider>> bumped;
    for (std::size_t i = 0; i < w.touched.size(); ++i) bumped.push(Ref<Collider>(w.touched[i]));
    for (std::size_t i = 0; i < bumped.size(); ++i) detail::notifyObject(o, bumped[i], &Component::onMoverBump);
}

// ---- riding what it stands on -----------------------------------------------------------

void CharacterMover::standOn(Collider* ground) {
    // The terrain never moves, so nothing needs to ride it.
    if (ground && dynamic_cast<const TerrainCollider*>(ground)) ground = nullptr;
    // Still the same ride: what the ground moved since the last carry is still owed.
    if (ground == ground_.get()) return;
    ground_ = Ref<Collider>(ground);
    if (!ground) return;
    groundAt_ = ground->object().position();
    groundTurn_ = ground->object().rotation();
    if (!riding_) {
        engine().physics().impl().riders.push_back(Ref<CharacterMover>(this));
        riding_ = true;
    }
}

bool CharacterMover::carry() {
    const Collider* ground = ground_.get();
    detail::ColliderSlot* s = slot();
    if (!ground || !ground->inWorld() || !s || !isActiveAndEnabled()) {
        ground_.reset();
        riding_ = false;
        return false;
    }
    const Vec3 at = ground->object().position();
    const Quat turn = ground->object().rotation();
    if (at == groundAt_ && turn == groundTurn_) return true;
    const Quat change = turn * glm::inverse(groundTurn_);
    SceneObject& o = object();
    o.setPosition(at + change * (o.position() - groundAt_));
    const Vec3 ahead = change * Vec3(0.f, 0.f, 1.f);
    if (ahead.x != 0.f) o.setRotation(glm::angleAxis(std::atan2(ahead.x, ahead.z), kUp) * o.rotation());
    groundAt_ = at;
    groundTurn_ = turn;
    engine().physics().impl().syncCollider(*s);  // queries later in the frame find it where it is
    return true;
}

void PhysicsWorld::carryRiders() {
    std::vector<Ref<CharacterMover>>& riders = impl_->riders;
    std::size_t kept = 0;
    // By index, and only those riding at the start: a carry adds no riders, but stay safe.
    const std::size_t n = riders.size();
    for (std::size_t i = 0; i < n; ++i) {
        CharacterMover* m = riders[i].get();
        if (m && m->carry()) riders[kept++] = riders[i];
    }
    riders.erase(riders.begin() + static_cast<std::ptrdiff_t>(kept), riders.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace tg
