#include "platform/physics/TriggerContacts.h"

#include "platform/physics/Heightfield.h"
#include "platform/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace tg::detail {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

enum class Touch { Apart, Touching, Unsure };

/// Where a touching pair touches, as far as the notices care: some point, the normal on the
/// second collider pointing at the first, a depth of 0 or more.
struct Guess {
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    float depth = 0.f;
};

using Classifier = Touch (*)(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, Guess& g);

bool isTrigger(const btCollisionObjectWrapper& w) {
    const ProxyInfo* info = infoOf(w.getCollisionObject());
    return info && info->trigger;
}

// ---- a box, sphere or capsule against terrain ------------------------------------------------

/// Upright and turned about the vertical by a whole number of quarter turns.
bool uprightSquare(const btMatrix3x3& b) {
    constexpr float kSquare = 1.f - 1e-5f;
    return std::fabs(static_cast<float>(b[1][1])) > kSquare &&
           (std::fabs(static_cast<float>(b[0][0])) > kSquare || std::fabs(static_cast<float>(b[0][2])) > kSquare);
}

Touch shapeOnGround(const btCollisionObjectWrapper& shapeW, const btCollisionObjectWrapper& groundW, Guess& g) {
    const ProxyInfo* groundInfo = infoOf(groundW.getCollisionObject());
    const HeightGrid* grid = groundInfo && groundInfo->collider ? groundInfo->collider->grid : nullptr;
    if (!grid) return Touch::Unsure;
    const HeightfieldView ground(*grid, toVec3(groundW.getWorldTransform().getOrigin()));
    const btCollisionShape* shape = shapeW.getCollisionShape();
    const btTransform& t = shapeW.getWorldTransform();
    // Half the length of the upright line through the middle that lies inside the shape: if
    // the ground crosses that line, the two touch.
    float chord = 0.f;
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3& half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithoutMargin();
        const btMatrix3x3& basis = t.getBasis();
        chord = kInf;
        for (int i = 0; i < 3; ++i) {
            const float up = std::fabs(static_cast<float>(basis[1][i]));
            if (up > 1e-6f) chord = std::min(chord, static_cast<float>(half[i]) / up);
        }
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: chord = static_cast<float>(static_cast<const btSphereShape*>(shape)->getRadius()); break;
    case CAPSULE_SHAPE_PROXYTYPE: chord = static_cast<float>(static_cast<const btCapsuleShape*>(shape)->getRadius()); break;
    default: return Touch::Unsure;
    }
    const btVector3& c = t.getOrigin();
    if (ground.contains(c.x(), c.z())) {
        const float y = ground.surfaceY(c.x(), c.z());
        if (std::fabs(y - c.y()) <= chord) {
            g.point = btVector3(c.x(), y, c.z());
            g.depth = chord - std::fabs(y - c.y());
            return Touch::Touching;
        }
    }
    // Wholly above the highest ground under it, or wholly below the lowest: apart.
    btVector3 lo, hi;
    shape->getAabb(t, lo, hi);
    float groundLo = 0.f, groundHi = 0.f;
    if (!ground.rangeUnder(lo.x(), lo.z(), hi.x(), hi.z(), groundLo, groundHi)) return Touch::Apart;
    if (lo.y() > groundHi || hi.y() < groundLo) return Touch::Apart;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && uprightSquare(t.getBasis())) {
        // A box standing square to the grid (a zone resting on the ground, a gate's trigger):
        // its flat faces span the inner rectangle over its whole height, so ground anywhere
        // under that rectangle within that height touches it.
        const auto* box = static_cast<const btBoxShape*>(shape);
        const btVector3& inner = box->getHalfExtentsWithoutMargin();
        const float halfY = static_cast<float>(box->getHalfExtentsWithMargin().y());
        const bool turned = std::fabs(static_cast<float>(t.getBasis()[0][2])) > 0.5f;  // a quarter turn swaps x and z
        const float hx = static_cast<float>(turned ? inner.z() : inner.x());
        const float hz = static_cast<float>(turned ? inner.x() : inner.z());
        float innerLo = 0.f, innerHi = 0.f;
        if (ground.rangeUnder(c.x() - hx, c.z() - hz, c.x() + hx, c.z() + hz, innerLo, innerHi) &&
            innerHi >= c.y() - halfY && innerLo <= c.y() + halfY) {
            g.point = btVector3(c.x(), std::clamp(innerLo, c.y() - halfY, c.y() + halfY), c.z());
            g.depth = 0.f;
            return Touch::Touching;
        }
    }
    return Touch::Unsure;
}

Touch terrainPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, Guess& g) {
    if (b.getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        g.normal = btVector3(0, 1, 0);
        return shapeOnGround(a, b, g);
    }
    g.normal = btVector3(0, -1, 0);
    return shapeOnGround(b, a, g);
}

// ---- a box against a box ---------------------------------------------------------------------

// The separating-axis test for two boxes (Ericson, Real-Time Collision Detection, 4.4.1),
// on the same sharp boxes Bullet's box-box test uses.
Touch boxPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, Guess& g) {
    const btVector3 ea = static_cast<const btBoxShape*>(a.getCollisionShape())->getHalfExtentsWithMargin();
    const btVector3 eb = static_cast<const btBoxShape*>(b.getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = static_cast<float>(A.getColumn(i).dot(B.getColumn(j)));
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // near-parallel edges give no false separation
        }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const float t[3] = {static_cast<float>(d.dot(A.getColumn(0))), static_cast<float>(d.dot(A.getColumn(1))),
                        static_cast<float>(d.dot(A.getColumn(2)))};
    const float e1[3] = {static_cast<float>(ea.x()), static_cast<float>(ea.y()), static_cast<float>(ea.z())};
    const float e2[3] = {static_cast<float>(eb.x()), static_cast<float>(eb.y()), static_cast<float>(eb.z())};
    float least = kInf;
    for (int i = 0; i < 3; ++i) {
        const float ra = e1[i];
        const float rb = e2[0] * absR[i][0] + e2[1] * absR[i][1] + e2[2] * absR[i][2];
        const float gap = ra + rb - std::fabs(t[i]);
        if (gap < 0.f) return Touch::Apart;
        least = std::min(least, gap);
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = e1[0] * absR[0][j] + e1[1] * absR[1][j] + e1[2] * absR[2][j];
        const float rb = e2[j];
        const float gap = ra + rb - std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]);
        if (gap < 0.f) return Touch::Apart;
        least = std::min(least, gap);
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = e1[i1] * absR[i2][j] + e1[i2] * absR[i1][j];
            const float rb = e2[j1] * absR[i][j2] + e2[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return Touch::Apart;
        }
    }
    g.point = (ta.getOrigin() + tb.getOrigin()) * 0.5f;
    const float len = static_cast<float>(d.length());
    g.normal = len > 1e-6f ? -d / len : btVector3(0, 1, 0);
    g.depth = least;
    return Touch::Touching;
}

// ---- the algorithm ---------------------------------------------------------------------------

btManifoldArray& scratchManifolds() {
    static btManifoldArray list;  // kept, so clearing the general test's contacts allocates nothing
    list.resize(0);
    return list;
}

/// Answers a pair with a trigger in it by the classifier where it can tell; hands everything
/// else to Bullet's own test for the pair, made the first time it is needed.
class ShortcutAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    ShortcutAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                      const btCollisionObjectWrapper* w1, Classifier classify, btCollisionAlgorithmCreateFunc* general)
        : btActivatingCollisionAlgorithm(ci, w0, w1), classify_(classify), general_(general), shared_(ci.m_manifold) {}

    ~ShortcutAlgorithm() override {
        if (fallback_) {
            fallback_->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(fallback_);
        }
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        // The part of a rigid body's compound shares its manifold with the other parts: only
        // Bullet's own test knows how to keep that one.
        if (shared_ || !(isTrigger(*w0) || isTrigger(*w1))) {
            general(w0, w1, info, out);
            return;
        }
        Guess g;
        switch (classify_(*w0, *w1, g)) {
        case Touch::Apart:
            clearFallback();
            if (manifold_) manifold_->clearManifold();
            return;
        case Touch::Touching:
            clearFallback();
            if (!manifold_) manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            manifold_->clearManifold();
            out->setPersistentManifold(manifold_);
            out->addContactPoint(g.normal, g.point, -g.depth);
            return;
        case Touch::Unsure: general(w0, w1, info, out); return;
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1.f;
    }

    void getAllContactManifolds(btManifoldArray& list) override {
        if (manifold_) list.push_back(manifold_);
        if (fallback_) fallback_->getAllContactManifolds(list);
    }

private:
    void general(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                 btManifoldResult* out) {
        if (manifold_) manifold_->clearManifold();
        if (!fallback_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
            ci.m_manifold = shared_;
            fallback_ = general_->CreateCollisionAlgorithm(ci, w0, w1);
        }
        fallback_->processCollision(w0, w1, info, out);
    }

    void clearFallback() {
        if (!fallback_) return;
        btManifoldArray& list = scratchManifolds();
        fallback_->getAllContactManifolds(list);
        for (int i = 0; i < list.size(); ++i) list[i]->clearManifold();
    }

    Classifier classify_;
    btCollisionAlgorithmCreateFunc* general_;
    btPersistentManifold* shared_;
    btCollisionAlgorithm* fallback_ = nullptr;
    btPersistentManifold* manifold_ = nullptr;
};

// The dispatcher hands out pieces of one pool, sized for Bullet's own algorithms.
static_assert(sizeof(ShortcutAlgorithm) <= sizeof(btConvexConcaveCollisionAlgorithm));

struct ShortcutCreateFunc : btCollisionAlgorithmCreateFunc {
    ShortcutCreateFunc(Classifier c, btCollisionAlgorithmCreateFunc* g) : classify(c), general(g) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ShortcutAlgorithm));
        return new (mem) ShortcutAlgorithm(ci, w0, w1, classify, general);
    }
    Classifier classify;
    btCollisionAlgorithmCreateFunc* general;
};

void shortcut(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config, int type0, int type1, Classifier c,
              std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep) {
    auto f = std::make_unique<ShortcutCreateFunc>(c, config.getCollisionAlgorithmCreateFunc(type0, type1));
    dispatcher.registerCollisionCreateFunc(type0, type1, f.get());
    keep.push_back(std::move(f));
}

} // namespace

void registerTriggerAlgorithms(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                               std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep) {
    for (const int shape : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        shortcut(dispatcher, config, shape, TERRAIN_SHAPE_PROXYTYPE, &terrainPair, keep);
        shortcut(dispatcher, config, TERRAIN_SHAPE_PROXYTYPE, shape, &terrainPair, keep);
    }
    shortcut(dispatcher, config, BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxPair, keep);
}

} // namespace tg::detail
