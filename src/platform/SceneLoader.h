#pragma once
// Scene and template files: JSON read with nlohmann-json, turned into object trees.
//
//   { "objects": [ NODE, ... ] }
//   NODE: { "name": "Deer1", "tag": "Target", "layer": 8, "active": true,
//           "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//           "template": "Deer",           optional: the node is a copy of that template file
//           "components": [ { "type": "ClassName", "enabled": true, "field": value, ... } ],
//           "children": [ NODE, ... ] }
//
// References to objects are paths from the file's roots ("/GUI_Manager/PausePanel"); in a
// template file the one root is named too ("/Deer/Model/Heart"). A component entry on a
// template copy whose class the copy already has sets that component's fields instead of
// adding a second one.
//
// Limits, so that no file can run the game out of memory, stack or patience: a file of at
// most kMaxFileBytes; children nested at most 128 deep; templates inside templates at most
// kMaxTemplateDepth deep; at most kMaxComponents components a node; lists of at most
// kMaxListEntries entries; and one load (a scene with every template it pulls in, each copy
// counted) making at most kMaxLoadPieces pieces: objects, components, list entries and each
// 64 bytes of text count one. Templates copying each other twice over would otherwise make
// billions of objects from a few small files. A load past a limit fails with one line that
// names the chain of templates it went through.

#include "platform/Registry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tg {

class Engine;
class SceneObject;

struct SceneFile {
    std::string name;
    std::filesystem::path path;
    nlohmann::json json;
};

class SceneLoader {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
    /// The shipped scenes make a few thousand pieces a load.
    static constexpr std::size_t kMaxLoadPieces = 200000;
    static constexpr std::size_t kMaxTemplateDepth = 32;
    static constexpr std::size_t kMaxComponents = 256;

    /// Reads and parses a file. Throws SceneError naming the file.
    static std::shared_ptr<SceneFile> read(const std::filesystem::path& path, const std::string& name);
    /// Builds the root objects of a file, outside any scene. Throws SceneError naming the
    /// file, the object path and the field.
    static std::vector<std::shared_ptr<SceneObject>> build(Engine& engine, const SceneFile& file);
    /// A deep copy of a tree with components and fields; references inside it follow the copy.
    static std::shared_ptr<SceneObject> copyTree(const SceneObject& source);
    /// Applies one field value from scene-style JSON to a component, resolving object paths
    /// with `ctx` (the script runner's `set` uses this). Throws SceneError.
    static void setField(Component& c, const std::string& field, const nlohmann::json& value, LoadContext& ctx);
};

} // namespace tg
