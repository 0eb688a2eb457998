#pragma once
// The component registry: class names to factories, field descriptions and named operations.
// The same field descriptions load scenes, copy templates and let scripts read and write fields.
//
// A component class registers itself in its .cpp:
//
//   TG_COMPONENT(Timer) {
//       TG_FIELD(c, clockAnim);
//       TG_OP(c, Reset);
//   }
//
// TG_FIELD and TG_OP register a member under its own name, so a scene file's key and the
// member it fills are one word and cannot drift apart. c.field and c.op remain for the few
// whose scene name is not the member's.

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tg {

class Collider;
class Component;
class SceneObject;
class Engine;

/// A scene or template problem; the loader adds the file and object path in front.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What a field's loader may ask while reading scene data.
struct LoadContext {
    Engine* engine = nullptr;
    /// Finds an object by a path as written in the file ("/Root/Child"); nullptr if none.
    std::function<SceneObject*(const std::string&)> resolve;
};

/// Maps the originals of a copied tree to their copies, so references inside it follow the copy.
struct CopyContext {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* mapObject(SceneObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* mapComponent(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

/// A template object (a file of its own in the scenes folder), named in scene data.
struct TemplateRef {
    std::string name;
    std::shared_ptr<SceneObject> prototype;
    explicit operator bool() const { return prototype != nullptr; }
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    std::function<void(Component&, const Component&, const CopyContext&)> copy;
    std::function<std::string(const Component&)> print;
    /// What the field's value adds to the size of a scene load: its list entries and text
    /// (see SceneLoader::kMaxLoadPieces). Empty for static fields.
    std::function<std::size_t(const Component&)> weight;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const Value&)> call;
};

/// The hooks a class has its own code for; the engine calls a component only for those.
enum HookBits : std::uint16_t {
    kPhysicsStepHook = 1,
    kFrameHook = 2,
    kOverlayHook = 4,
    kTriggerEnterHook = 8,
    kTriggerStayHook = 16,
    kTriggerExitHook = 32,
    kContactHook = 64,
    kMoverBumpHook = 128,
    kAnimateHook = 256,
    kEveryHook = 511
};

struct ClassInfo {
    std::string name;
    /// Which of the per-step and physics hooks the class overrides (every one for an unregistered class).
    std::uint16_t hooks = kEveryHook;
    std::string baseName;  // a registered base class whose fields and operations this one has too
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    /// Run once a file's objects and fields are all loaded, for what one field cannot know
    /// alone (a clip's track naming an object below the component); throws SceneError.
    std::function<void(const Component&)> check;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    const ClassInfo* base() const;
    /// Every field, the base class's first. Worked out at the first call and kept: every class
    /// is described while the program starts, before anything is loaded or copied.
    const std::vector<const FieldInfo*>& allFields() const;
    bool isA(std::string_view className) const;

    template <class T> static const ClassInfo& of();

private:
    mutable std::vector<const FieldInfo*> allFields_;
    mutable bool allFieldsKept_ = false;
};

class Registry {
public:
    static const ClassInfo* find(std::string_view name);
    static const ClassInfo* byType(std::type_index type);
    static ClassInfo& define(const std::string& name, std::type_index type,
                             std::function<std::shared_ptr<Component>()> create);
    static std::vector<const ClassInfo*> all();
    /// For a class nobody registered (a test's helper component): a nameless entry of its own.
    static const ClassInfo& anonymous(std::type_index type, const char* mangled);
};

// ---- field codecs -------------------------------------------------------------------------

std::string printFloat(float v);
std::string quoteString(const std::string& s);
std::string printVec3(const Vec3& v);
std::string printObjectPath(const SceneObject* o);
std::string printComponentPath(const Component* c);

template <class M, class = void>
struct FieldCodec;  // specialised below for every type a field may have

/// Text counts one piece of a load per this many bytes (see SceneLoader::kMaxLoadPieces).
inline constexpr std::size_t kTextBytesPerPiece = 64;

/// What a field's value adds to a load: the codec's own weight() where it has one (lists,
/// text), else nothing beyond the component it belongs to.
template <class M>
std::size_t fieldWeight(const M& v) {
    if constexpr (requires { FieldCodec<M>::weight(v); }) return FieldCodec<M>::weight(v);
    else return 0;
}

#define TG_SCALAR_CODEC(T)                                                     \
    template <>                                                                \
    struct FieldCodec<T> {                                                     \
        static void load(T& dst, const nlohmann::json& j, LoadContext& ctx);   \
        static void copy(T& dst, const T& src, const CopyContext&) { dst = src; } \
        static std::string print(const T& v);                                  \
    };
TG_SCALAR_CODEC(int)
TG_SCALAR_CODEC(float)
TG_SCALAR_CODEC(bool)
TG_SCALAR_CODEC(Vec2)
TG_SCALAR_CODEC(Vec3)
TG_SCALAR_CODEC(Vec4)
TG_SCALAR_CODEC(TemplateRef)
#undef TG_SCALAR_CODEC

template <>
struct FieldCodec<std::string> {
    static void load(std::string& dst, const nlohmann::json& j, LoadContext& ctx);
    static void copy(std::string& dst, const std::string& src, const CopyContext&) { dst = src; }
    static std::string print(const std::string& v);
    static std::size_t weight(const std::string& v) { return v.size() / kTextBytesPerPiece; }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static void load(Ref<SceneObject>& dst, const nlohmann::json& j, LoadContext& ctx);
    static void copy(Ref<SceneObject>& dst, const Ref<SceneObject>& src, const CopyContext& c) {
        dst = Ref<SceneObject>(c.mapObject(src.get()));
    }
    static std::string print(const Ref<SceneObject>& v) { return printObjectPath(v.get()); }
};

/// Loads a component reference: the object at the path, then its first component of the class.
Component* loadComponentRef(const nlohmann::json& j, LoadContext& ctx, const char* wanted,
                            const std::function<Component*(SceneObject&)>& pick);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void load(Ref<T>& dst, const nlohmann::json& j, LoadContext& ctx) {
        Component* c = loadComponentRef(j, ctx, ClassInfo::of<T>().name.c_str(),
                                        [](auto& o) -> Component* { return o.template get<T>(); });
        dst = Ref<T>(static_cast<T*>(c));
    }
    static void copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& c) {
        dst = Ref<T>(static_cast<T*>(c.mapComponent(src.get())));
    }
    static std::string print(const Ref<T>& v);
};

/// The most entries a list field of a scene file may have (the shipped scenes use 20).
inline constexpr std::size_t kMaxListEntries = 10000;

/// Loads an array of at most kMaxListEntries entries; throws SceneError otherwise.
void loadArray(const nlohmann::json& j, const std::function<void(std::size_t, const nlohmann::json&)>& each,
               std::size_t& count);

template <class E>
struct FieldCodec<std::vector<E>> {
    static void load(std::vector<E>& dst, const nlohmann::json& j, LoadContext& ctx) {
        std::size_t n = 0;
        std::vector<E> out;
        loadArray(j, [&](std::size_t, const nlohmann::json& e) {
            E v{};
            FieldCodec<E>::load(v, e, ctx);
            out.push_back(std::move(v));
        }, n);
        dst = std::move(out);
    }
    static void copy(std::vector<E>& dst, const std::vector<E>& src, const CopyContext& c) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<E>::copy(dst[i], src[i], c);
    }
    static std::string print(const std::vector<E>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + FieldCodec<E>::print(v[i]);
        return s + "]";
    }
    static std::size_t weight(const std::vector<E>& v) {
        std::size_t w = v.size();
        for (const E& e : v) w += fieldWeight(e);
        return w;
    }
};

// ---- class builder ------------------------------------------------------------------------

/// Static fields of every class, for `print-static CLASS FIELD`.
void registerStaticField(const std::string& className, FieldInfo field);
const FieldInfo* findStaticField(std::string_view className, std::string_view field);

template <class T>
class ClassBuilder {
public:
    using Class = T;  // the class being registered, for TG_FIELD and TG_OP

    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// The class derives from a registered component class and takes over its fields and operations.
    ClassBuilder& base(const std::string& baseName) {
        info_.baseName = baseName;
        return *this;
    }

    /// The scene check of the class (see ClassInfo::check).
    template <class C>
    ClassBuilder& check(void (C::*fn)() const) {
        info_.check = [fn](const Component& c) { (static_cast<const C&>(static_cast<const T&>(c)).*fn)(); };
        return *this;
    }

    template <class C, class M>
    ClassBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<M>::load(static_cast<C&>(static_cast<T&>(c)).*member, j, ctx);
        };
        f.copy = [member](Component& dst, const Component& src, const CopyContext& cc) {
            FieldCodec<M>::copy(static_cast<C&>(static_cast<T&>(dst)).*member,
                                static_cast<const C&>(static_cast<const T&>(src)).*member, cc);
        };
        f.print = [member](const Component& c) {
            return FieldCodec<M>::print(static_cast<const C&>(static_cast<const T&>(c)).*member);
        };
        f.weight = [member](const Component& c) {
            return fieldWeight(static_cast<const C&>(static_cast<const T&>(c)).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A static field, printable by name (scripts read shared counters and flags this way).
    template <class M>
    ClassBuilder& staticField(const std::string& name, M* member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](Component&, const nlohmann::json& j, LoadContext& ctx) { FieldCodec<M>::load(*member, j, ctx); };
        f.copy = [](Component&, const Component&, const CopyContext&) {};
        f.print = [member](const Component&) { return FieldCodec<M>::print(*member); };
        registerStaticField(info_.name, std::move(f));
        return *this;
    }

    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)()) {
        info_.operations.push_back({name, [fn](Component& c, const Value&) { (static_cast<C&>(static_cast<T&>(c)).*fn)(); }});
        return *this;
    }
    template <class C, class A>
    ClassBuilder& op(const std::string& name, void (C::*fn)(A)) {
        info_.operations.push_back({name, [fn](Component& c, const Value& v) {
            (static_cast<C&>(static_cast<T&>(c)).*fn)(convert<A>(v));
        }});
        return *this;
    }

private:
    template <class A>
    static A convert(const Value& v) {
        using D = std::remove_cv_t<std::remove_reference_t<A>>;
        if constexpr (std::is_same_v<D, int>) return v.asInt();
        else if constexpr (std::is_same_v<D, float>) return v.asFloat();
        else if constexpr (std::is_same_v<D, bool>) return v.asBool();
        else if constexpr (std::is_same_v<D, std::string>) return v.asString();
        else if constexpr (std::is_pointer_v<D>) return v.template as<std::remove_pointer_t<D>>();
        else static_assert(sizeof(D) == 0, "unsupported operation argument");
    }
    ClassInfo& info_;
};

/// The hooks T or a base of it below Component overrides: a hook T only inherits from
/// Component names Component's own member.
template <class T>
constexpr std::uint16_t hooksOf() {
    using Step = void (Component::*)();
    using Notice = void (Component::*)(Collider&);
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), Step>) m |= kPhysicsStepHook;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), Step>) m |= kFrameHook;
    if constexpr (!std::is_same_v<decltype(&T::onOverlay), Step>) m |= kOverlayHook;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), Notice>) m |= kTriggerEnterHook;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), Notice>) m |= kTriggerStayHook;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), Notice>) m |= kTriggerExitHook;
    if constexpr (!std::is_same_v<decltype(&T::onContact), Notice>) m |= kContactHook;
    if constexpr (!std::is_same_v<decltype(&T::onMoverBump), Notice>) m |= kMoverBumpHook;
    if constexpr (!std::is_same_v<decltype(&T::onAnimate), Step>) m |= kAnimateHook;
    return static_cast<std::uint16_t>(m);
}

template <class T>
bool registerClass(const char* name, void (*describe)(ClassBuilder<T>&)) {
    ClassInfo& info = Registry::define(name, std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
    info.hooks = hooksOf<T>();
    ClassBuilder<T> b(info);
    describe(b);
    return true;
}

template <class T>
const ClassInfo& ClassInfo::of() {
    if (const ClassInfo* c = Registry::byType(std::type_index(typeid(T)))) return *c;
    return Registry::anonymous(std::type_index(typeid(T)), typeid(T).name());
}

template <class T>
std::string FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::print(const Ref<T>& v) {
    return printComponentPath(v.get());
}

} // namespace tg

#define TG_COMPONENT(Class)                                                                     \
    static void tgDescribe_##Class(::tg::ClassBuilder<Class>& c);                               \
    [[maybe_unused]] static const bool tgRegistered_##Class = ::tg::registerClass<Class>(#Class, &tgDescribe_##Class); \
    static void tgDescribe_##Class([[maybe_unused]] ::tg::ClassBuilder<Class>& c)

/// Registers the member `member` of the class `builder` describes, under the member's name.
/// A member of a base class is named the same way (`&Derived::member` is the base's member).
#define TG_FIELD(builder, member) \
    (builder).field(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
/// The same for a static member.
#define TG_STATIC_FIELD(builder, member) \
    (builder).staticField(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
/// The same for an operation scripts and timed calls reach by name.
#define TG_OP(builder, member) \
    (builder).op(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
