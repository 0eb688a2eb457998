#pragma once
// Checks shipped scenes and templates against what the game's components look up in them:
// names and tags, the level manager's per-mission arrays, the heart and brain marker paths and
// skinned meshes of every mission, the clips every movement class may play, button bindings,
// templates, the menu's weapon shop and level buttons, the splash's next scene.
//
// Every problem is one line: "SCENE: /object/path: what is wrong".

#include <filesystem>
#include <string>
#include <vector>

namespace tg {

struct SceneCheck {
    enum class Kind { Splash, Menu, Game, Template };
    std::string name;
    Kind kind = Kind::Template;
    /// For a game scene: the missions it holds.
    std::vector<int> missions;
};

struct ValidatorConfig {
    std::filesystem::path scenesDir;
    std::vector<SceneCheck> scenes;
};

/// The shipped set: splash, "MainMenu", "2" and "3" with their missions, and every other
/// file of the folder as a template.
ValidatorConfig shippedScenes(const std::filesystem::path& scenesDir);

/// Every problem found, one line each, in the order the scenes are given.
std::vector<std::string> validateScenes(const ValidatorConfig& config);

} // namespace tg
