#pragma once
// Checks shipped scenes and templates before the game runs them. It walks every object (a
// place and a scale a float can hold) and asks every component for its own contract
// (Component::checkContract, written beside each class's fields: the clips a mover plays,
// the panels a manager shows, a collider's size...); what it keeps itself are the rules that
// span objects: one splash mover, one menu manager and a level button per mission, the game
// scene's managers, the per-mission tables (level content, marker child paths, skinned deer,
// routes, target counts, the protected deer, guarded zones and their "Target" animals), the
// bindings the HUD needs, the bullets the guns fire, the tags the game looks the player up by.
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
