/*
 * Connects an event to a named operation on a component of some object. Loading checks the names
 * against the registry and the target object, firing looks the component up again by name and
 * calls it, and copying redirects the references to the copied objects.
 */
#include "platform/ui/Binding.h"

#include "platform/Component.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

namespace tg {

bool Binding::fire(const Value& passed) const {
    // Target and component are looked up at each firing, since either may have gone since loading;
    // a failure is logged and returned as false.
    SceneObject* o = target.get();
    if (!o) {
        Log::error("binding " + op + ": its object is gone");
        return false;
    }
    Component* c = o->get(component);
    if (!c) {
        Log::error("binding " + op + ": " + o->path() + " has no " + component);
        return false;
    }
    // An argument stored in the binding wins over the value the event passes.
    return c->call(op, arg.empty() ? passed : arg);
}

void FieldCodec<Binding>::load(Binding& dst, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) throw SceneError("expected a binding { target, component, op }");
    for (const char* k : {"target", "component", "op"})
        if (!j.contains(k) || !j[k].is_string()) throw SceneError(std::string("binding: \"") + k + "\" expected a string");
    // Filled in a local and moved out at the end, so a throw on the way leaves dst unchanged.
    Binding b;
    FieldCodec<Ref<SceneObject>>::load(b.target, j["target"], ctx);
    b.component = j["component"].get<std::string>();
    b.op = j["op"].get<std::string>();
    // The class is checked before the target, so an unknown component or operation is reported as
    // such rather than as missing from the object.
    const ClassInfo* cls = Registry::find(b.component);
    if (!cls) throw SceneError("binding: unknown component " + b.component);
    if (!cls->operation(b.op)) throw SceneError("binding: " + b.component + " has no operation " + b.op);
    if (!b.target->get(b.component)) throw SceneError("binding: " + b.target->path() + " has no " + b.component);
    if (auto it = j.find("arg"); it != j.end()) {
        // Integers are tested before general numbers, because is_number accepts them as well: 2 is
        // stored as an int, 2.0 as a float. A null leaves the argument as it was constructed.
        const auto& a = *it;
        if (a.is_boolean()) b.arg = Value(a.get<bool>());
        else if (a.is_number_integer()) b.arg = Value(a.get<int>());
        else if (a.is_number()) b.arg = Value(a.get<float>());
        else if (a.is_string()) b.arg = Value(a.get<std::string>());
        else if (a.is_object() && a.contains("object")) {
            Ref<SceneObject> obj;
            FieldCodec<Ref<SceneObject>>::load(obj, a["object"], ctx);
            if (a.contains("component")) {
                if (!a["component"].is_string()) throw SceneError("binding arg: \"component\" expected a string");
                Component* c = obj->get(a["component"].get<std::string>());
                if (!c) throw SceneError("binding arg: " + obj->path() + " has no " + a["component"].get<std::string>());
                b.arg = Value(c);
            } else {
                b.arg = Value(obj.get());
            }
        } else if (!a.is_null()) {
            throw SceneError("binding arg: expected a number, a string or { \"object\": path }");
        }
    }
    dst = std::move(b);
}

// The plain copy still points at the source's objects, so the target and any object or component
// argument are then mapped through the copy context. A component argument is kept out of the
// object branch, so that it stays a component.
void FieldCodec<Binding>::copy(Binding& dst, const Binding& src, const CopyContext& c) {
    dst = src;
    dst.target = Ref<SceneObject>(c.mapObject(src.target.get()));
    if (SceneObject* o = src.arg.asObject(); o && !src.arg.asComponent()) dst.arg = Value(c.mapObject(o));
    if (Component* comp = src.arg.asComponent()) dst.arg = Value(c.mapComponent(comp));
}

std::string FieldCodec<Binding>::print(const Binding& b) {
    // Gives one quoted string, the object's path, a space, then component and operation, as in
    // QualityChoice.Choose; the argument is not printed.
    return quoteString(printObjectPath(b.target.get()) + " " + b.component + "." + b.op);
}

} // namespace tg
