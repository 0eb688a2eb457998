/*
 * Keeps a tree of objects whose world transforms and active state are derived from the parent
 * chain. Local setters only mark cached world values stale; the next read recomputes them, parents
 * first. Only a root holds a scene pointer, so questions about scene, engine or activity climb to
 * the top. Changes in effective activity are reported to the engine, which is also told about new
 * components and moves in the tree. Paths and messages walk the same links.
 */
#include "platform/SceneObject.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <algorithm>
#include <string_view>

namespace tg {
namespace {
std::uint64_t nextObjectId = 0;
// Shared by all objects and raised before use, so no two refreshes give the same stamp and 0 means
// never refreshed.
std::uint64_t nextTransformStamp = 0;
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)), id_(++nextObjectId) {}
SceneObject::~SceneObject() = default;

// Out-of-range layers are pulled to the nearest end: 40 becomes 31 and -1 becomes 0.
void SceneObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

Scene* SceneObject::scene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

Engine* SceneObject::engine() const {
    Scene* s = scene();
    return s ? &s->engine() : nullptr;
}

bool SceneObject::activeInTree() const {
    const SceneObject* o = this;
    for (;;) {
        if (!o->active_ || o->destroyed_) return false;
        // A root outside a scene counts as inactive, so a tree built on its own triggers no engine
        // hooks.
        if (!o->parent_) return o->scene_ != nullptr;
        o = o->parent_;
    }
}

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    treeChanged();
    // The effective state is compared before and after, because under an inactive parent the flag
    // can change without anything for the engine to do.
    const bool was = activeInTree();
    active_ = on;
    const bool now = activeInTree();
    if (was == now) return;
    Engine* e = engine();
    if (!e) return;
    if (now) e->onActivated(*this);
    else e->onDeactivated(*this);
}

void SceneObject::moved() {
    // Stopping here is sound because refreshing an object refreshes its parent first, so a clean
    // object never sits below a stale one.
    if (worldStale_) return;
    worldStale_ = true;
    for (const auto& c : children_) c->moved();
}

// The same products in the same order as walking the parents each time, so the cached values
// are bit for bit the ones the walk gave. Every transform is turned, stretched and placed, so
// its matrix keeps 0 0 0 1 in its last row and the product needs only the other three: an
// animal's skeleton is refreshed bone by bone every frame it moves.
void SceneObject::refreshWorld() const {
    Mat3 turn = glm::mat3_cast(localRotation_);
    // Scaling the columns makes the scale act before the rotation, along the object's own axes.
    turn[0] *= localScale_.x;
    turn[1] *= localScale_.y;
    turn[2] *= localScale_.z;
    if (parent_) {
        const World& p = parent_->world();
        const Mat4& m = p.matrix;
        for (int c = 0; c < 3; ++c) world_.matrix[c] = m[0] * turn[c].x + m[1] * turn[c].y + m[2] * turn[c].z;
        world_.matrix[3] = m[0] * localPosition_.x + m[1] * localPosition_.y + m[2] * localPosition_.z + m[3];
        world_.rotation = glm::normalize(p.rotation * localRotation_);
        world_.scale = p.scale * localScale_;
    } else {
        for (int c = 0; c < 3; ++c) world_.matrix[c] = Vec4(turn[c], 0.f);
        world_.matrix[3] = Vec4(localPosition_, 1.f);
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    // A new stamp is taken even if the recomputed values come out equal.
    world_.stamp = ++nextTransformStamp;
    worldStale_ = false;
}

void SceneObject::setPosition(const Vec3& world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Undoes the parent's full transform: with an unrotated parent at x = 10 and scale 2, world x
    // = 14 gives local x = 2, since 10 + 2 * 2 = 14.
    setLocalPosition(Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(world, 1.f)));
}

void SceneObject::setRotation(const Quat& world) {
    if (!parent_) {
        setLocalRotation(world);
        return;
    }
    setLocalRotation(glm::inverse(parent_->rotation()) * world);
}

void SceneObject::lookAt(const Vec3& target) {
    const Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(d) > 1e-6f) setRotation(lookRotation(d));
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    // The object itself needs its own test because isDescendantOf starts at the parent; either
    // case would close a loop and the upward walks would never end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this))) return;
    // Pose, activity and scene all depend on the old parent chain, so they are read before it is
    // cut.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const bool was = activeInTree();
    // The list erased from below may hold the last owning pointer; this one keeps the object alive
    // until it is in its new list.
    std::shared_ptr<SceneObject> self = shared_from_this();
    Scene* sc = scene();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), self), v.end());
    } else if (sc) {
        auto& v = sc->mutableRoots();
        v.erase(std::remove(v.begin(), v.end(), self), v.end());
    }
    parent_ = newParent;
    treeChanged();
    moved();
    if (newParent) {
        newParent->children_.push_back(self);
        scene_ = nullptr;
    } else if (sc) {
        sc->mutableRoots().push_back(self);
        scene_ = sc;
    }
    // Only position and rotation are restored. Local scale stays, so an object of scale 1 put
    // under a parent of scale 2 becomes twice as large in the world.
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
    }
    const bool now = activeInTree();
    if (Engine* e = engine()) {
        if (was != now) {
            if (now) e->onActivated(*this);
            else e->onDeactivated(*this);
        }
        e->onReparented(*this);
    }
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

SceneObject* SceneObject::find(const std::string& relativePath) const {
    const SceneObject* cur = this;
    std::size_t pos = 0;
    while (pos <= relativePath.size()) {
        std::size_t end = relativePath.find('/', pos);
        if (end == std::string::npos) end = relativePath.size();
        const std::string_view part = std::string_view(relativePath).substr(pos, end - pos);
        pos = end + 1;
        // Empty parts are skipped, so "/Model//Head/" finds the same object as "Model/Head".
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& c : cur->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    // Still being at the start means the path had no names in it, which counts as not found.
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

// Indices count destroyed children still in the list, unlike find(), and an empty list returns
// this object itself.
SceneObject* SceneObject::childAt(const std::vector<int>& indices) const {
    const SceneObject* cur = this;
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= cur->children_.size()) return nullptr;
        cur = cur->children_[static_cast<std::size_t>(i)].get();
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p;
    for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::attachComponent(const std::shared_ptr<Component>& c, const ClassInfo& cls) {
    // Owner and class are set before the engine sees the component, and creation comes before the
    // enabled state is refreshed.
    c->object_ = this;
    c->class_ = &cls;
    components_.push_back(c);
    if (activeInTree())
        if (Engine* e = engine()) {
            e->createComponent(*c);
            e->refreshEnabled(*c);
        }
}

Component* SceneObject::add(const ClassInfo& cls) {
    auto c = cls.create();
    attachComponent(c, cls);
    return c.get();
}

Component* SceneObject::get(const std::string& className) const {
    for (const auto& c : components_)
        if (!c->destroyed() && c->classInfo().isA(className)) return c.get();
    return nullptr;
}

int SceneObject::sendMessage(const std::string& name, const Value& arg, bool required) {
    int received = 0;
    if (activeInTree()) {
        // Copy: an operation may add or remove components while we walk them.
        std::vector<std::shared_ptr<Component>> comps = components_;
        for (const auto& c : comps) {
            // An earlier receiver may have destroyed this one; the copied pointer keeps it valid
            // to ask. Components added during the walk are not in the copy and miss this message.
            if (c->destroyed()) continue;
            if (const OperationInfo* op = c->classInfo().operation(name)) {
                op->call(*c, arg);
                ++received;
            }
        }
    }
    if (received == 0 && required) Log::error("message " + name + " has no receiver on " + path());
    return received;
}

int SceneObject::sendMessageUpwards(const std::string& name, const Value& arg, bool required) {
    int received = 0;
    // A receiver may drop the last other owner of this object, which is still needed for the next
    // parent and for path().
    std::shared_ptr<SceneObject> keep = shared_from_this();
    // Passes false so that a level without receivers stays silent; only a total of zero is
    // reported, once, below.
    for (SceneObject* o = this; o; o = o->parent_) received += o->sendMessage(name, arg, false);
    if (received == 0 && required) Log::error("message " + name + " has no receiver on " + path() + " or its parents");
    return received;
}

} // namespace tg
