#pragma once
// The base of every behaviour that sits on a scene object.
//
// Lifecycle, in the order the engine calls it:
//   onCreate   once, when the object is first active in the tree (even if the component is disabled)
//   onEnable   each time the component becomes active and enabled
//   onStart    once, just before its first frame step
//   onAnimate / onPhysicsStep / onFrame / onOverlay   while active and enabled
//   onDisable  each time it stops being active and enabled
//   onDestroy  once, when it or its object is destroyed or its scene unloaded (if it was created)

#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

class SceneObject;
class Engine;
class Collider;
class ContractCheck;
struct ClassInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    const ClassInfo& classInfo() const { return *class_; }
    std::string_view className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled, and its object active in the tree.
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }

    // Hooks. Every one is optional.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    /// The frame's animation phase: clips move on and pose their objects (see Engine.h).
    virtual void onAnimate() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onOverlay() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onContact(Collider& /*other*/) {}
    virtual void onMoverBump(Collider& /*other*/) {}

    /// What this class needs of its scene (objects, clips, fields in range), told as problems
    /// to `check`; asked of every component of every scene and template by the validator.
    /// A class with needs of its own overrides it beside its fields.
    virtual void checkContract(ContractCheck& /*check*/) const {}

    // Timed calls of this component's own operations by name, counted in scaled time.
    void invoke(const std::string& operation, float delaySeconds);
    void invokeRepeating(const std::string& operation, float delaySeconds, float repeatSeconds);
    void cancelInvoke(const std::string& operation);
    void cancelInvoke();
    bool isInvoking(const std::string& operation) const;

    // Stepwise routines.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    /// Runs one of this component's operations by name; false (and an error line) if it has none.
    bool call(const std::string& operation, const Value& arg = {});

    /// A collider, and one that makes one body of the colliders below it (a mover or a rigid
    /// body): what the physics world asks of an object's components whenever one of them comes
    /// or goes, too often for a cast each time.
    bool isCollider() const { return physicsRole_ & kColliderRole; }
    bool makesBody() const { return physicsRole_ & kBodyRole; }

    // Shorthands for the object's look-ups.
    template <class T> T* get() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> T* getInParents() const;

protected:
    static constexpr std::uint8_t kColliderRole = 1, kBodyRole = 2;
    std::uint8_t physicsRole_ = 0;  // set by the physics classes' constructors

private:
    friend class SceneObject;
    friend class Engine;
    friend struct ClassInfo;
    friend class SceneLoader;
    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not since
    bool destroyed_ = false;
    // Where the engine keeps it: in the live list, and in the lists of the hooks it has.
    std::uint32_t engineSlots_[5] = {~0u, ~0u, ~0u, ~0u, ~0u};
    // And in the list of the components of its class: which list, and where in it.
    std::uint32_t classList_ = ~0u;
    std::uint32_t classSlot_ = ~0u;
};

} // namespace tg

#include "platform/SceneObject.h"

namespace tg {
template <class T> T* Component::get() const { return object_->get<T>(); }
template <class T> T* Component::getInChildren(bool includeInactive) const { return object_->getInChildren<T>(includeInactive); }
template <class T> T* Component::getInParents() const { return object_->getInParents<T>(); }
} // namespace tg
