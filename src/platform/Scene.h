#pragma once
// A running scene: its name and its root objects, in file order.

#include "platform/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace tg {

class Engine;

/// The object at "/Root/Child" among `roots` by names, inactive objects included; nullptr if
/// any step is missing. Scenes, the loader and the validator all read paths this way.
SceneObject* findInRoots(const std::vector<std::shared_ptr<SceneObject>>& roots, const std::string& path);

/// A path that names `object` and no other: "/Root/Child", where a step shared by siblings of
/// the same name carries its place among them ("Row[1]" is the second "Row"). Input records
/// name objects this way.
std::string uniquePath(const SceneObject& object);

class Scene {
public:
    Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }
    std::vector<std::shared_ptr<SceneObject>>& mutableRoots() { return roots_; }

    /// "/Root/Child" by names, inactive objects included; nullptr if any step is missing.
    SceneObject* findPath(const std::string& path) const;
    /// The object a uniquePath() names; plain name paths work too. nullptr when none.
    SceneObject* findUnique(const std::string& path) const;
    /// Every object, depth first in tree order.
    template <class F> void forEach(F&& f) const {
        for (const auto& r : roots_) visit(*r, f);
    }

private:
    template <class F> static void visit(SceneObject& o, F& f) {
        f(o);
        for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), f);
    }
    Engine& engine_;
    std::string name_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
};

} // namespace tg
