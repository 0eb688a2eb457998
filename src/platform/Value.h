#pragma once
// An argument handed to an operation by name: nothing, a number, a string, a vector,
// an object or a component. Buttons, timed calls, messages and scripts all pass these.

#include "platform/Math.h"

#include <memory>
#include <string>
#include <variant>

namespace tg {

class SceneObject;
class Component;

struct Value {
    using Storage = std::variant<std::monostate, bool, int, float, std::string, Vec3,
                                 std::weak_ptr<SceneObject>, std::weak_ptr<Component>>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Vec3 x) : v(x) {}
    Value(SceneObject* o);
    Value(Component* c);

    bool empty() const { return std::holds_alternative<std::monostate>(v); }
    int asInt() const;
    float asFloat() const;
    bool asBool() const;
    std::string asString() const;
    SceneObject* asObject() const;
    Component* asComponent() const;
    template <class T>
    T* as() const {
        if constexpr (std::is_base_of_v<SceneObject, T>) return asObject();
        else return dynamic_cast<T*>(asComponent());
    }
};

} // namespace tg
