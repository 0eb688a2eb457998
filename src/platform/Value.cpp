/*
 * Converts a loosely typed argument to the type its receiver asks for. Each getter tries the
 * stored alternatives it understands and falls back to 0, false, an empty string or null, so a
 * mismatch is not an error. Objects and components are held weakly: a stored value does not keep
 * its target alive.
 */
#include "platform/Value.h"

#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tg {

// A null pointer leaves the value empty. Otherwise the object must already be owned by a
// shared_ptr, so this cannot be used from the object's own constructor.
Value::Value(SceneObject* o) {
    if (o) v = std::weak_ptr<SceneObject>(o->shared_from_this());
}

Value::Value(Component* c) {
    if (c) v = std::weak_ptr<Component>(c->shared_from_this());
}

int Value::asInt() const {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) {
        // Beyond the int range the conversion is undefined: the nearest int instead (0 for NaN).
        if (std::isnan(*f)) return 0;
        // 2^31 is exact as a float while the largest int is not, hence >= here. -2^31 is itself a
        // valid int, hence the strict < below.
        if (*f >= 2147483648.f) return std::numeric_limits<int>::max();
        if (*f < -2147483648.f) return std::numeric_limits<int>::min();
        return static_cast<int>(*f);
    }
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&v)) {
        // Reads the leading digits only: "12abc" gives 12, "3.9" gives 3 and "abc" gives 0.
        const long long n = std::strtoll(s->c_str(), nullptr, 10);
        return n > 2147483647LL ? 2147483647 : n < -2147483648LL ? -2147483647 - 1 : static_cast<int>(n);
    }
    return 0;
}

float Value::asFloat() const {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto* s = std::get_if<std::string>(&v)) return std::strtof(s->c_str(), nullptr);
    return 0.f;
}

bool Value::asBool() const {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* s = std::get_if<std::string>(&v)) return *s == "true" || *s == "1";
    return asInt() != 0;
}

std::string Value::asString() const {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    return {};
}

SceneObject* Value::asObject() const {
    if (auto* o = std::get_if<std::weak_ptr<SceneObject>>(&v)) return o->lock().get();
    if (auto* c = std::get_if<std::weak_ptr<Component>>(&v)) {
        auto p = c->lock();
        // A component stands for the object it sits on. The raw pointer returned does not extend
        // the object's life.
        return p ? &p->object() : nullptr;
    }
    return nullptr;
}

Component* Value::asComponent() const {
    if (auto* c = std::get_if<std::weak_ptr<Component>>(&v)) return c->lock().get();
    return nullptr;
}

} // namespace tg
