/*
 * Keeps one table of component classes for the whole process and converts field values between
 * JSON and C++. Classes enter through define, which hands back the new entry for the caller to
 * fill in, and are then looked up by name or by C++ type. Inheritance is followed through base
 * names, each looked up in the same table when asked for. The codecs at the end check the JSON
 * kind before they convert and throw SceneError on a mismatch, and loadArray puts the entry's
 * index in front of such an error.
 */
#include "platform/Registry.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>

namespace tg {
namespace {

// byName owns the entries and byType only points at them. Each entry sits behind a unique_ptr, so
// its address stays put as the maps grow. std::less<> lets a string_view be looked up without
// building a string.
struct RegistryState {
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, ClassInfo*> byType;
    std::vector<std::pair<std::string, FieldInfo>> statics;
};

// Built on first use, so a registration that runs during static initialization finds the maps
// ready whatever the order of source files.
RegistryState& state() {
    static RegistryState s;
    return s;
}

// The words carry their article because they end the sentence in expected(). Integer, unsigned and
// floating values all reach the default.
std::string typeName(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a number";
    }
}

[[noreturn]] void expected(const char* what, const nlohmann::json& j) {
    throw SceneError(std::string("expected ") + what + ", got " + typeName(j));
}

// Writes n floats in a row from out, so a caller passing &dst.x counts on the vector's members
// lying side by side. A bad entry throws after the ones before it have been written.
void loadFloats(float* out, int n, const nlohmann::json& j, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) expected(what, j);
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) expected(what, j);
        out[i] = j[static_cast<std::size_t>(i)].get<float>();
    }
}

} // namespace

// ---- classes ----

const ClassInfo* ClassInfo::base() const { return baseName.empty() ? nullptr : Registry::find(baseName); }

// Own fields are searched before the base's, so a derived field hides a base field of the same
// name. An unregistered base ends the search like no base at all.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    const ClassInfo* b = base();
    return b ? b->field(n) : nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    const ClassInfo* b = base();
    return b ? b->operation(n) : nullptr;
}

// Base fields come first: a base with a and b under a class with c gives a, b, c. The list is kept
// from the first call and points into fields, so the fields of this class and its bases must be
// complete by then.
const std::vector<const FieldInfo*>& ClassInfo::allFields() const {
    // Every copy of a template asks this of each of its components.
    if (allFieldsKept_) return allFields_;
    // The flag is set only at the end, so a build cut short by an exception starts again from an
    // empty list.
    allFields_.clear();
    if (const ClassInfo* b = base()) allFields_ = b->allFields();
    for (const auto& f : fields) allFields_.push_back(&f);
    allFieldsKept_ = true;
    return allFields_;
}

bool ClassInfo::isA(std::string_view className) const {
    for (const ClassInfo* c = this; c; c = c->base())
        if (c->name == className) return true;
    return false;
}

const ClassInfo* Registry::find(std::string_view name) {
    auto& s = state();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::byType(std::type_index type) {
    auto& s = state();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

ClassInfo& Registry::define(const std::string& name, std::type_index type,
                            std::function<std::shared_ptr<Component>()> create) {
    auto& s = state();
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = std::move(create);
    // Taken before the move below, which leaves info null.
    ClassInfo* raw = info.get();
    s.byName[name] = std::move(info);
    s.byType[type] = raw;
    return *raw;
}

// Comes out in name order, as the map is sorted. Classes without a create function, such as those
// made by anonymous(), are left out.
std::vector<const ClassInfo*> Registry::all() {
    std::vector<const ClassInfo*> out;
    for (const auto& [n, c] : state().byName)
        if (c->create) out.push_back(c.get());
    return out;
}

// A type already in the table gives its existing entry, so the placeholder is made once per type
// and later calls return the same one.
const ClassInfo& Registry::anonymous(std::type_index type, const char* mangled) {
    auto& s = state();
    auto it = s.byType.find(type);
    if (it != s.byType.end()) return *it->second;
    const std::string name = std::string("(unregistered ") + mangled + ")";
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    ClassInfo* raw = info.get();
    s.byName[name] = std::move(info);
    s.byType[type] = raw;
    return *raw;
}

void registerStaticField(const std::string& className, FieldInfo field) {
    state().statics.emplace_back(className, std::move(field));
}

// Only the exact class name matches; bases are not searched, and the first of two equal
// registrations wins. The pointer leads into a vector, so a later registerStaticField may
// invalidate it.
const FieldInfo* findStaticField(std::string_view className, std::string_view field) {
    for (const auto& [c, f] : state().statics)
        if (c == className && f.name == field) return &f;
    return nullptr;
}

// ---- printing ----

std::string printFloat(float v) {
    char buf[64];
    // %g keeps six significant digits: 0.1f prints as 0.1 rather than its longer double value, and
    // 1234567 as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string quoteString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string printVec3(const Vec3& v) {
    return "(" + printFloat(v.x) + ", " + printFloat(v.y) + ", " + printFloat(v.z) + ")";
}

std::string printObjectPath(const SceneObject* o) { return o ? o->path() : std::string("null"); }
// Shows the owning object's path, so two components on one object print alike.
std::string printComponentPath(const Component* c) { return c ? c->object().path() : std::string("null"); }

// ---- codecs ----

void FieldCodec<int>::load(int& dst, const nlohmann::json& j, LoadContext&) {
    if (j.is_boolean() || !j.is_number()) expected("a whole number", j);
    if (j.is_number_float()) {
        // Range first: converting a double beyond an integer's range is undefined.
        const double d = j.get<double>();
        // 3.0 passes as whole and 2.5 does not; 1e10 passes here and is stopped by the range
        // check.
        if (d != std::trunc(d)) expected("a whole number", j);
        if (d < -2147483648.0 || d > 2147483647.0) throw SceneError("number out of range for a 32-bit integer");
    }
    // An unsigned value too big for long long would wrap, 18446744073709551615 to -1, and slip
    // through the check below. Anything above 2147483647 therefore becomes 2147483648, which that
    // check refuses.
    const long long v = j.is_number_unsigned() ? static_cast<long long>(j.get<unsigned long long>() > 2147483647ull ? 2147483648ll : j.get<long long>())
                                               : j.get<long long>();
    if (v < -2147483648ll || v > 2147483647ll) throw SceneError("number out of range for a 32-bit integer");
    dst = static_cast<int>(v);
}
std::string FieldCodec<int>::print(const int& v) { return std::to_string(v); }

void FieldCodec<float>::load(float& dst, const nlohmann::json& j, LoadContext&) {
    if (j.is_boolean() || !j.is_number()) expected("a number", j);
    dst = j.get<float>();
}
std::string FieldCodec<float>::print(const float& v) { return printFloat(v); }

void FieldCodec<bool>::load(bool& dst, const nlohmann::json& j, LoadContext&) {
    if (!j.is_boolean()) expected("true or false", j);
    dst = j.get<bool>();
}
std::string FieldCodec<bool>::print(const bool& v) { return v ? "true" : "false"; }

void FieldCodec<std::string>::load(std::string& dst, const nlohmann::json& j, LoadContext&) {
    if (!j.is_string()) expected("a string", j);
    dst = j.get<std::string>();
}
std::string FieldCodec<std::string>::print(const std::string& v) { return quoteString(v); }

void FieldCodec<Vec2>::load(Vec2& dst, const nlohmann::json& j, LoadContext&) { loadFloats(&dst.x, 2, j, "[x, y]"); }
std::string FieldCodec<Vec2>::print(const Vec2& v) { return "(" + printFloat(v.x) + ", " + printFloat(v.y) + ")"; }

void FieldCodec<Vec3>::load(Vec3& dst, const nlohmann::json& j, LoadContext&) { loadFloats(&dst.x, 3, j, "[x, y, z]"); }
std::string FieldCodec<Vec3>::print(const Vec3& v) { return printVec3(v); }

void FieldCodec<Vec4>::load(Vec4& dst, const nlohmann::json& j, LoadContext&) { loadFloats(&dst.x, 4, j, "[r, g, b, a]"); }
std::string FieldCodec<Vec4>::print(const Vec4& v) {
    return "(" + printFloat(v.x) + ", " + printFloat(v.y) + ", " + printFloat(v.z) + ", " + printFloat(v.w) + ")";
}

void FieldCodec<TemplateRef>::load(TemplateRef& dst, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        dst = {};
        return;
    }
    if (!j.is_string()) expected("a template name", j);
    dst.name = j.get<std::string>();
    // Without an engine no name can be found, so the load fails as a dangling reference. The name
    // is already stored by then, which is why print goes by the prototype.
    dst.prototype = ctx.engine ? ctx.engine->loadTemplate(dst.name) : nullptr;
    if (!dst.prototype) throw SceneError("dangling reference: no template \"" + dst.name + "\"");
}
std::string FieldCodec<TemplateRef>::print(const TemplateRef& v) { return v.prototype ? quoteString(v.name) : "null"; }

void FieldCodec<Ref<SceneObject>>::load(Ref<SceneObject>& dst, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        dst = {};
        return;
    }
    if (!j.is_string()) expected("an object path", j);
    SceneObject* o = ctx.resolve ? ctx.resolve(j.get<std::string>()) : nullptr;
    if (!o) throw SceneError("dangling reference: no object " + j.get<std::string>());
    // The raw pointer constructor calls shared_from_this, so the resolved object must already be
    // owned by a shared pointer. dst is untouched when the lookup fails.
    dst = Ref<SceneObject>(o);
}

// nullptr comes back only for a JSON null; a missing object or component throws. pick does the
// choosing, while wanted serves just the message.
Component* loadComponentRef(const nlohmann::json& j, LoadContext& ctx, const char* wanted,
                            const std::function<Component*(SceneObject&)>& pick) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) expected("an object path", j);
    SceneObject* o = ctx.resolve ? ctx.resolve(j.get<std::string>()) : nullptr;
    if (!o) throw SceneError("dangling reference: no object " + j.get<std::string>());
    Component* c = pick(*o);
    if (!c) throw SceneError("dangling reference: " + j.get<std::string>() + " has no component of the kind " + wanted);
    return c;
}

void loadArray(const nlohmann::json& j, const std::function<void(std::size_t, const nlohmann::json&)>& each,
               std::size_t& count) {
    if (!j.is_array()) expected("an array", j);
    if (j.size() > kMaxListEntries)
        throw SceneError("a list of " + std::to_string(j.size()) + " entries; at most " + std::to_string(kMaxListEntries) +
                         " are allowed");
    // Set after the size check and before the first entry loads, so each may already rely on it.
    count = j.size();
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            each(i, j[i]);
        } catch (const SceneError& e) {
            // Nested lists add one index per level, outermost first, as in "[1]: [2]: expected a
            // number, got a string". Other exception types pass through without an index.
            throw SceneError("[" + std::to_string(i) + "]: " + e.what());
        }
    }
}

} // namespace tg
