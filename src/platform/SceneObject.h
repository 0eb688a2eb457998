#pragma once
// A node of the scene tree: name, tag, layer, active flag, transform, ordered children
// and components. Objects are owned by their parent (or by their scene when at the root).

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tg {

class Component;
class Engine;
class Scene;
struct ClassInfo;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) {
        tag_ = std::move(t);
        treeChanged();
    }
    int layer() const { return layer_; }
    void setLayer(int layer);
    std::uint64_t id() const { return id_; }

    bool activeSelf() const { return active_; }
    /// Active itself, every parent active, and part of a running scene.
    bool activeInTree() const;
    /// Activating runs creation and enable hooks below; deactivating runs disable hooks and stops routines.
    void setActive(bool on);
    bool destroyed() const { return destroyed_; }

    // Transform. Local values are relative to the parent; the others are in world space.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(const Quat& r) {
        localRotation_ = glm::normalize(r);
        moved();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        moved();
    }
    Vec3 position() const { return Vec3(world().matrix[3]); }
    Quat rotation() const { return world().rotation; }
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    Vec3 forward() const { return forwardOf(rotation()); }
    Vec3 right() const { return rightOf(rotation()); }
    Vec3 up() const { return upOf(rotation()); }
    Mat4 worldMatrix() const { return world().matrix; }
    Vec3 lossyScale() const { return world().scale; }
    /// Changes whenever the world pose or scale may have changed (equal stamps: the same world
    /// transform), so a reader that remembers it can skip work for objects that stood still.
    std::uint64_t transformStamp() const { return world().stamp; }
    /// Turns the object to face `target` (world point), up kept as near to world up as it can be.
    void lookAt(const Vec3& target);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Tree.
    SceneObject* parent() const { return parent_; }
    /// Moves this object under `newParent` (nullptr: the scene root). Keeps the world pose when asked.
    void setParent(SceneObject* newParent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const;
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    /// Child by a path of names relative to this object, such as "Model/Head".
    SceneObject* find(const std::string& relativePath) const;
    /// Child by a path of indices such as {1, 0, 0, 2, 0}; nullptr where an index is out of range.
    SceneObject* childAt(const std::vector<int>& indices) const;
    /// "/Root/Child/Grandchild".
    std::string path() const;
    bool isDescendantOf(const SceneObject* ancestor) const;
    Scene* scene() const;
    Engine* engine() const;

    // Components.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T, class... Args> T* add(Args&&... args);
    Component* add(const ClassInfo& cls);
    template <class T> T* get() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> T* getInParents() const;
    template <class T> void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    Component* get(const std::string& className) const;

    /// Calls operation `name` on every component of this object that has it.
    /// With `required` and no receiver, writes an error line. Returns how many received it.
    int sendMessage(const std::string& name, const Value& arg = {}, bool required = false);
    /// The same for this object and then each parent up to the root.
    int sendMessageUpwards(const std::string& name, const Value& arg = {}, bool required = false);

    /// Changes whenever an object anywhere is made, destroyed, moved in the tree, switched on
    /// or off, or given another tag: a look-up by tag holds while it stays the same.
    static std::uint64_t treeRevision() { return treeRevision_; }
    static void treeChanged() { ++treeRevision_; }

    // Engine internals.
    void attachToScene(Scene* scene) {
        scene_ = scene;
        treeChanged();
    }
    std::vector<std::shared_ptr<Component>>& mutableComponents() { return components_; }
    std::vector<std::shared_ptr<SceneObject>>& mutableChildren() { return children_; }
    void markDestroyed() {
        destroyed_ = true;
        treeChanged();
    }
    void setActiveFlagOnly(bool on) {
        active_ = on;
        treeChanged();
    }

private:
    // The world transform, worked out from the parents when first asked for after a change.
    // Whenever an object is stale, so is everything below it, so marking stops at the first
    // object that already is.
    struct World {
        Mat4 matrix{1.f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
        std::uint64_t stamp = 0;
    };
    const World& world() const {
        if (worldStale_) refreshWorld();
        return world_;
    }
    void refreshWorld() const;
    void moved();

    void attachComponent(const std::shared_ptr<Component>& c, const ClassInfo& cls);
    template <class T> T* findInChildren(bool includeInactive) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint64_t id_;
    bool active_ = true;
    bool destroyed_ = false;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    mutable World world_;
    mutable bool worldStale_ = true;
    static inline std::uint64_t treeRevision_ = 0;
};

} // namespace tg

#include "platform/Component.h"
#include "platform/Registry.h"

namespace tg {

template <class T, class... Args>
T* SceneObject::add(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    attachComponent(c, ClassInfo::of<T>());
    return c.get();
}

template <class T>
T* SceneObject::get() const {
    for (const auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* SceneObject::findInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInTree()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (const auto& ch : children_)
        if (auto* t = ch->findInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
    return findInChildren<T>(includeInactive);
}

template <class T>
T* SceneObject::getInParents() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
void SceneObject::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInTree()) return;
    for (const auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->getAllInChildren<T>(out, includeInactive);
}

} // namespace tg
