/*
 * Turns scene JSON into trees of objects, and deep-copies trees for templates. read() parses a
 * file and checks its outer shape; build() then works in two phases, first making the objects and
 * components of the file, then filling their fields, so that a path may name an object that stands
 * later in the file. A node with a template goes through the engine for the prototype and gets its
 * own copy from copyTree(). Nested builds share the engine's load tally, which holds the running
 * piece count against the limit and the chain of files being loaded.
 */
#include "platform/SceneLoader.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tg {
namespace {

using nlohmann::json;

// A component entry whose fields wait for the second phase. The entry points into the SceneFile's
// JSON, so that JSON must stay unchanged and alive until fields() is done.
struct PendingFields {
    Component* component;
    const json* entry;
    std::string objectPath;
};

// The lengths are summed before dividing, rounding down: 40 and 30 bytes give 70 / 64 = 1 piece,
// while less than 64 bytes together cost nothing.
std::size_t textPieces(const std::string& a, const std::string& b) { return (a.size() + b.size()) / kTextBytesPerPiece; }

// One piece for the component plus what its fields hold: a list of 3 ints and a text of 130 bytes
// give 1 + 3 + 2 = 6.
std::size_t componentWeight(const Component& c) {
    std::size_t w = 1;
    for (const FieldInfo* f : c.classInfo().allFields())
        if (f->weight) w += f->weight(c);
    return w;
}

// The pieces a copy of `o` makes and how many levels deep it goes; the walk stops as soon as
// the pieces pass `stop`, since then the copy is refused anyway.
void measureTree(const SceneObject& o, std::size_t stop, std::size_t& pieces, int& height, int depth = 1) {
    pieces += 1 + textPieces(o.name(), o.tag());
    // The top object counts as level 1, so a tree without children has height 1.
    height = std::max(height, depth);
    // Destroyed components and children are left out because copyNode() does not copy them either.
    for (const auto& c : o.components())
        if (!c->destroyed()) pieces += componentWeight(*c);
    for (const auto& ch : o.children()) {
        if (pieces > stop) return;
        if (!ch->destroyed()) measureTree(*ch, stop, pieces, height, depth + 1);
    }
}

// The state of building one file. The tally belongs to the engine and is shared with the builds of
// nested templates; roots and pending belong to this file alone.
struct Builder {
    Engine& engine;
    const SceneFile& file;
    LoadTally& tally;
    std::vector<std::shared_ptr<SceneObject>> roots;
    std::vector<PendingFields> pending;

    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
        throw SceneError(file.path.string() + ": " + (objectPath.empty() ? "/" : objectPath) + ": " + what);
    }

    // Adds what the load makes here; past the limit the load fails.
    void count(std::size_t pieces, const std::string& path, const std::string& what) {
        // The total grows over the whole load, nested templates included. A load of exactly
        // kMaxLoadPieces still passes; one more fails.
        tally.pieces += pieces;
        if (tally.pieces > SceneLoader::kMaxLoadPieces)
            fail(path, what + (what.empty() ? "" : ": ") + "this load would make more than " +
                           std::to_string(SceneLoader::kMaxLoadPieces) +
                           " pieces (objects, components, list entries, 64 bytes of text each)");
    }

    static Vec3 vec3(const json& j, const char* key, Vec3 def, const Builder& b, const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return def;
        // The size is tested before the elements, since indexing a const JSON array past its end
        // is undefined.
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
            b.fail(path, std::string(key) + ": expected [x, y, z]");
        return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    }

    // A missing key gives the default, but a key of the wrong type is an error and never falls
    // back to it.
    std::string stringField(const json& node, const char* key, const std::string& def, const std::string& path) const {
        auto it = node.find(key);
        if (it == node.end()) return def;
        if (!it->is_string()) fail(path, std::string(key) + ": expected a string");
        return it->get<std::string>();
    }

    // Real trees are a handful of levels deep; the limit keeps a hostile file from running
    // the loader (and every walk of the tree after it) out of stack.
    static constexpr int kMaxDepth = 128;

    // Builds one object with its subtree, depth first. Component fields are only queued here, not
    // loaded. Depth is 0 for a root, so the deepest level allowed is kMaxDepth - 1.
    std::shared_ptr<SceneObject> node(const json& n, const std::string& parentPath, int depth = 0) {
        if (depth >= kMaxDepth) fail(parentPath, "children: nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!n.is_object()) fail(parentPath, "expected an object node");
        std::shared_ptr<SceneObject> o;
        // The name is not known yet, so errors in these two keys show "?" as the last step of the
        // path.
        const std::string tmpl = stringField(n, "template", "", parentPath + "/?");
        std::string name = stringField(n, "name", tmpl.empty() ? "Object" : tmpl, parentPath + "/?");
        const std::string path = parentPath + "/" + name;
        if (!tmpl.empty()) {
            // The last chain entry is this file's own, because a nested build removes what it
            // pushed. It is set before the template loads, so a failure inside can tell which
            // object asked for it.
            tally.chain.back() = file.name + ".json at " + path;
            auto proto = engine.loadTemplate(tmpl);
            if (!proto) fail(path, "template: dangling reference: no template \"" + tmpl + "\"");
            // Measured before it is copied: a copy past the limit is never made.
            std::size_t pieces = 0;
            int height = 0;
            measureTree(*proto, SceneLoader::kMaxLoadPieces, pieces, height);
            // Depth counts from 0 and height from 1, so the sum is the number of levels reached:
            // at depth 126 a template of 2 levels gives 128 and fits, one of 3 gives 129 and is
            // refused.
            if (depth + height > kMaxDepth)
                fail(path, "template \"" + tmpl + "\": its copy would nest children deeper than " +
                               std::to_string(kMaxDepth) + " levels");
            count(pieces, path, "template \"" + tmpl + "\"");
            o = SceneLoader::copyTree(*proto);
            // The copy carries the prototype's name; the node's own name, or the template's name
            // if it gives none, replaces it.
            o->setName(name);
        } else {
            o = std::make_shared<SceneObject>(name);
            count(1 + textPieces(name, ""), path, "");
        }
        if (n.contains("tag")) {
            o->setTag(stringField(n, "tag", "", path));
            count(textPieces(o->tag(), ""), path, "");
        }
        if (auto it = n.find("layer"); it != n.end()) {
            // Read wide, so a huge number is refused rather than cut down into range.
            if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 31 ||
                (it->is_number_unsigned() && it->get<unsigned long long>() > 31))
                fail(path, "layer: expected a whole number 0 to 31");
            // The range check has to come before this cast: 4294967297 cut down to 32 bits would
            // pass as layer 1.
            o->setLayer(static_cast<int>(it->get<long long>()));
        }
        if (auto it = n.find("active"); it != n.end()) {
            if (!it->is_boolean()) fail(path, "active: expected true or false");
            o->setActiveFlagOnly(it->get<bool>());
        }
        // The object's present value is the default, so a template copy keeps its position and
        // scale where the node does not give them.
        o->setLocalPosition(vec3(n, "position", o->localPosition(), *this, path));
        // Set only when the key is there; falling back to the zero angles would wipe out the
        // rotation a template copy brought along.
        if (n.contains("rotation")) o->setLocalRotation(eulerDegrees(vec3(n, "rotation", Vec3(0), *this, path)));
        o->setLocalScale(vec3(n, "scale", o->localScale(), *this, path));

        if (auto it = n.find("components"); it != n.end()) {
            if (!it->is_array()) fail(path, "components: expected an array");
            if (it->size() > SceneLoader::kMaxComponents)
                fail(path, "components: " + std::to_string(it->size()) + " of them; an object may have at most " +
                               std::to_string(SceneLoader::kMaxComponents));
            for (const json& entry : *it) component(*o, entry, path, !tmpl.empty());
        }
        if (auto it = n.find("children"); it != n.end()) {
            if (!it->is_array()) fail(path, "children: expected an array");
            // Children listed here come in addition to those a template copy already has; they do
            // not replace or merge with them by name.
            for (const json& c : *it) {
                auto child = node(c, path, depth + 1);
                child->setParent(o.get(), false);
            }
        }
        // A misspelt key stops the load instead of being silently ignored. This runs after the
        // children, so a fault deeper in the tree is reported first.
        for (auto it = n.begin(); it != n.end(); ++it) {
            static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "template", "components", "children", "comment"};
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) fail(path, "unknown key \"" + it.key() + "\"");
        }
        return o;
    }

    // Finds or adds the component for one entry and queues its fields. On a template copy, an
    // entry overrides an existing component of exactly that class, the last one if there are
    // several; otherwise a new one is added.
    void component(SceneObject& o, const json& entry, const std::string& path, bool fromTemplate) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            fail(path, "component: expected an object with a \"type\"");
        const std::string type = entry["type"].get<std::string>();
        const ClassInfo* cls = Registry::find(type);
        if (!cls || !cls->create) fail(path, "unknown component " + type);
        Component* c = nullptr;
        if (fromTemplate)
            for (const auto& existing : o.components())
                if (&existing->classInfo() == cls) c = existing.get();
        if (!c) {
            c = o.add(*cls);
            // Only the component itself is counted now; its lists and text follow in fields(). A
            // component found on a template copy was already counted with that copy.
            count(1, path, "");
        }
        if (auto it = entry.find("enabled"); it != entry.end()) {
            if (!it->is_boolean()) fail(path, type + ".enabled: expected true or false");
            c->setEnabled(it->get<bool>());
        }
        // Checking the names here lets fields() use the result of the field lookup without a null
        // test.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "comment" && !cls->field(it.key()))
                fail(path, type + "." + it.key() + ": unknown field");
        pending.push_back({c, &entry, path});
    }

    // Paths are looked up among this file's roots only, so a path in a template's file starts at
    // that file's own root. The roots are complete only once build() has run node() for each of
    // them.
    SceneObject* resolve(const std::string& p) const { return findInRoots(roots, p); }

    // Loads the queued fields, then runs the class checks in a second pass, because a check may
    // look at other components whose fields must be filled by then.
    void fields() {
        LoadContext ctx;
        ctx.engine = &engine;
        ctx.resolve = [this](const std::string& p) { return resolve(p); };
        for (const auto& pf : pending) {
            const ClassInfo& cls = pf.component->classInfo();
            for (auto it = pf.entry->begin(); it != pf.entry->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled" || it.key() == "comment") continue;
                const FieldInfo* field = cls.field(it.key());
                try {
                    field->load(*pf.component, it.value(), ctx);
                } catch (const SceneError& e) {
                    // The field's loader knows neither the file nor the object, so its message is
                    // wrapped with both, and with the class and field name.
                    fail(pf.objectPath, cls.name + "." + it.key() + ": " + e.what());
                }
                // The weight can only be taken from the loaded value. A field that overrides a
                // template's value is counted on top of what the copy was charged.
                if (field->weight) count(field->weight(*pf.component), pf.objectPath, cls.name + "." + it.key());
            }
        }
        // With every object and field in place, what a field cannot check alone.
        for (const auto& pf : pending) {
            const ClassInfo& cls = pf.component->classInfo();
            if (!cls.check) continue;
            try {
                cls.check(*pf.component);
            } catch (const SceneError& e) {
                fail(pf.objectPath, cls.name + ": " + e.what());
            }
        }
    }
};

// Copies the objects and creates empty components, but no field values: a reference may point to a
// part of the tree that has no copy yet. It records each original with its copy in cc and lists
// the component pairs for copyTree() to fill.
std::shared_ptr<SceneObject> copyNode(const SceneObject& src, CopyContext& cc,
                                      std::vector<std::pair<Component*, const Component*>>& comps) {
    auto o = std::make_shared<SceneObject>(src.name());
    o->setTag(src.tag());
    o->setLayer(src.layer());
    o->setActiveFlagOnly(src.activeSelf());
    o->setLocalPosition(src.localPosition());
    o->setLocalRotation(src.localRotation());
    o->setLocalScale(src.localScale());
    cc.objects[&src] = o.get();
    for (const auto& c : src.components()) {
        // Without a factory the class cannot be instantiated, so such a component is left out of
        // the copy.
        if (c->destroyed() || !c->classInfo().create) continue;
        Component* copy = o->add(c->classInfo());
        copy->setEnabled(c->enabled());
        cc.components[c.get()] = copy;
        comps.emplace_back(copy, c.get());
    }
    for (const auto& ch : src.children()) {
        if (ch->destroyed()) continue;
        auto copy = copyNode(*ch, cc, comps);
        copy->setParent(o.get(), false);
    }
    return o;
}

} // namespace

std::shared_ptr<SceneFile> SceneLoader::read(const std::filesystem::path& path, const std::string& name) {
    std::string text, why;
    if (!readRegularFile(path, kMaxFileBytes, text, why)) throw SceneError(path.string() + ": /: the file " + why);
    auto f = std::make_shared<SceneFile>();
    f->name = name;
    f->path = path;
    // With exceptions off, broken text gives a discarded value instead of a throw.
    f->json = json::parse(text, nullptr, false);
    if (f->json.is_discarded()) {
        // Parse again with exceptions on, only to get the position of the fault.
        try {
            json discard = json::parse(text);
            (void)discard;
        } catch (const json::parse_error& e) {
            throw SceneError(path.string() + ": /: broken JSON at byte " + std::to_string(e.byte));
        } catch (const json::exception& e) {
            // A number beyond a double's range is reported as out of range, without a position.
            const std::string what = e.what();
            // The library's messages start with a bracketed id, as in
            // "[json.exception.out_of_range.406] number overflow ..."; only the part after "] " is
            // kept.
            const std::size_t tag = what.find("] ");
            throw SceneError(path.string() + ": /: broken JSON: " +
                             (tag == std::string::npos ? what : what.substr(tag + 2)));
        }
        throw SceneError(path.string() + ": /: broken JSON");
    }
    // The order matters: on a non-const JSON object, indexing a missing key would insert a null,
    // so contains() comes first.
    if (!f->json.is_object() || !f->json.contains("objects") || !f->json["objects"].is_array())
        throw SceneError(path.string() + ": /: objects: expected an array of objects");
    return f;
}

namespace {

// "a.json at /A > b.json at /B/x > ...", the middle left out of a long one.
std::string chainText(const std::vector<std::string>& chain) {
    // Chains of up to 9 entries are shown whole. With 12, entries 0 to 3 appear, then "(4 more)",
    // then 8 to 11.
    constexpr std::size_t kShownEachEnd = 4;
    std::string out;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain.size() > 2 * kShownEachEnd + 1 && i == kShownEachEnd) {
            out += " > ... (" + std::to_string(chain.size() - 2 * kShownEachEnd) + " more)";
            // One short of the first entry to show, since the loop's own increment still follows
            // the continue.
            i = chain.size() - kShownEachEnd - 1;
            continue;
        }
        out += (out.empty() ? "" : " > ") + chain[i];
    }
    return out;
}

} // namespace

// Builds a file's roots, or throws SceneError. It is re-entered for templates; an empty chain
// marks the outermost call, which alone resets the tally and cleans up after a failure.
std::vector<std::shared_ptr<SceneObject>> SceneLoader::build(Engine& engine, const SceneFile& file) {
    LoadTally& tally = engine.loadTally();
    const bool outermost = tally.chain.empty();
    if (outermost) tally = LoadTally{};
    if (tally.chain.size() >= kMaxTemplateDepth) {
        // This throw happens before the file joins the chain and outside the try below, so the
        // chain text is stored here for the callers to find.
        tally.failedChain = chainText(tally.chain);
        throw SceneError(file.path.string() + ": /: templates nested more than " + std::to_string(kMaxTemplateDepth) +
                         " deep");
    }
    tally.chain.push_back(file.name + ".json");
    try {
        Builder b{engine, file, tally, {}, {}};
        for (const json& n : file.json["objects"]) b.roots.push_back(b.node(n, ""));
        b.fields();
        tally.chain.pop_back();
        // A member is not moved implicitly on return, so without std::move the vector would be
        // copied.
        return std::move(b.roots);
    } catch (const SceneError& e) {
        // The deepest file to see the failure knows the whole chain; the outermost says it.
        if (tally.failedChain.empty() && tally.chain.size() > 1) tally.failedChain = chainText(tally.chain);
        tally.chain.pop_back();
        if (!outermost) throw;
        // The new templates and the chain text are both taken from the tally before it is reset;
        // resetting first would lose them.
        engine.dropTemplates(tally.newTemplates);
        const std::string chain = std::move(tally.failedChain);
        tally = LoadTally{};
        if (chain.empty()) throw;
        throw SceneError(std::string(e.what()) + " (template chain: " + chain + ")");
    }
}

// Copies the tree in two steps: copyNode() makes the shape and the map from originals to copies,
// then the fields are copied through that map. A reference to an object inside the tree leads to
// its copy, while one to an object outside still names the original.
std::shared_ptr<SceneObject> SceneLoader::copyTree(const SceneObject& source) {
    CopyContext cc;
    std::vector<std::pair<Component*, const Component*>> comps;
    auto root = copyNode(source, cc, comps);
    for (auto& [dst, src] : comps)
        for (const FieldInfo* f : dst->classInfo().allFields()) f->copy(*dst, *src, cc);
    return root;
}

// Sets a single field by its registered name, using the same loader as scene files. It adds
// nothing to the load tally, and errors from the loader itself pass through without the class and
// field name.
void SceneLoader::setField(Component& c, const std::string& field, const nlohmann::json& value, LoadContext& ctx) {
    const FieldInfo* f = c.classInfo().field(field);
    if (!f) throw SceneError(std::string(c.className()) + "." + field + ": unknown field");
    f->load(c, value, ctx);
}

} // namespace tg
