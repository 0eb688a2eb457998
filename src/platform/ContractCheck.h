#pragma once
// What a scene must give a component for it to work, asked of every component of a scene or
// template before the game ever runs it (tallgrass --validate), the way an editor asks each
// node for its configuration warnings. Each class answers for its own contract beside its
// fields, in Component::checkContract; the validator only walks the scenes and keeps the
// rules that span objects (a mission's tables, marker paths, the tags the game looks up).
//
//   void Timer::checkContract(ContractCheck& check) const {
//       if (check.need(clockAnim, "Timer.clockAnim") && clockAnim->enabled())
//           check.problem(clockAnim->object(), "the clock's warning starts enabled");
//   }
//
// The scene checked is built but not running: references point at its objects, no hook ran.

#include "platform/Math.h"
#include "platform/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

class Component;
class Engine;
class SceneObject;
struct AnimClip;
class ClipAnimation;

class ContractCheck {
public:
    /// Where a problem is told: at an object, or (nullptr) at the scene as a whole.
    using Report = std::function<void(const SceneObject* at, const std::string& what)>;

    ContractCheck(Engine& engine, const std::vector<std::shared_ptr<SceneObject>>& roots, Report report)
        : engine_(engine), roots_(roots), report_(std::move(report)) {}

    /// The component being asked; its object is where problem() tells.
    void ask(const Component& component);

    /// A problem of the component's object.
    void problem(const std::string& what);
    /// A problem told at another object (a panel the component names, a child it needs).
    void problem(const SceneObject& at, const std::string& what);
    /// A problem of the scene as a whole (an object the component looks up by name is missing).
    void problemInScene(const std::string& what);
    /// True when `ref` is set; otherwise a problem "FIELD is not assigned".
    template <class T>
    bool need(const Ref<T>& ref, std::string_view field) {
        if (ref) return true;
        problem(std::string(field) + " is not assigned");
        return false;
    }
    /// A shape's `extent` (a size, or radii) at its object's scale in the world must be above 0
    /// and finite on every axis; otherwise "FIELD ... has no size", told at the object.
    bool needExtent(const std::string& field, const Vec3& extent);

    /// Every object of the scene checked, depth first in tree order.
    void forEachObject(const std::function<void(const SceneObject&)>& f) const;

    Engine& engine() const { return engine_; }
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }
    const Component& subject() const { return *subject_; }

private:
    Engine& engine_;
    const std::vector<std::shared_ptr<SceneObject>>& roots_;
    Report report_;
    const Component* subject_ = nullptr;
};

/// How far from the world's origin a scene may put anything, and how large it may make it:
/// beyond this, floats are too coarse for the physics and the view to work.
inline constexpr float kFarthest = 1e6f;
/// Finite and within kFarthest of 0.
bool saneNumber(float v);
bool saneVector(const Vec3& v);

/// The first component of class `cls` (or a subclass) on `o`, by registered name; nullptr if none.
Component* componentNamed(const SceneObject& o, std::string_view cls);
/// Whether `o` carries a collider that is a trigger.
bool hasTriggerCollider(const SceneObject& o);
/// The clip of `clips` named `name`, or nullptr.
const AnimClip* clipNamed(const ClipAnimation& clips, const std::string& name);

} // namespace tg
