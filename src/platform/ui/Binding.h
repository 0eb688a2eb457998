#pragma once
// A button's or slider's link to an operation by name on a component of some object,
// with an optional argument (a number, a string, an object or a component).
//
// In scene data: { "target": "/GUI_Manager", "component": "GameManagerScript",
//                  "op": "closePanel", "arg": { "object": "/GUI_Manager/PausePanel" } }

#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Value.h"

#include <string>

namespace tg {

struct Binding {
    Ref<SceneObject> target;
    std::string component;
    std::string op;
    Value arg;

    /// Calls the operation; with `passed` set, that value replaces an empty argument
    /// (a slider hands itself to its change binding). False, with an error line, if it cannot.
    bool fire(const Value& passed = {}) const;
};

template <>
struct FieldCodec<Binding> {
    static void load(Binding& dst, const nlohmann::json& j, LoadContext& ctx);
    static void copy(Binding& dst, const Binding& src, const CopyContext& c);
    static std::string print(const Binding& b);
    static std::size_t weight(const Binding& b) {
        const std::string* text = std::get_if<std::string>(&b.arg.v);
        return (b.component.size() + b.op.size() + (text ? text->size() : 0)) / kTextBytesPerPiece;
    }
};

} // namespace tg
