// The scene validator on small fixture scenes: a correct one passes, and each kind of fault
// the game would only meet in the middle of a mission is named with its scene and object.

#include "app/core/Validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace tg {
namespace {

std::vector<std::string> check(const std::string& scene) {
    ValidatorConfig c;
    c.scenesDir = TG_TEST_SCENES_DIR;
    c.scenes.push_back({scene, SceneCheck::Kind::Game, {2}});
    for (const char* t : {"content_deer", "content_dead", "content_bullet"})
        c.scenes.push_back({t, SceneCheck::Kind::Template, {}});
    return validateScenes(c);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& start, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
    });
}

TEST(ContentValidator, AConformingGameSceneHasNoProblems) {
    const auto problems = check("content_game");
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

struct Fault {
    const char* scene;
    const char* line;  // the start of the line: scene and object path
    const char* what;  // a part of what the line says
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.scene; }

class ContentValidatorFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(ContentValidatorFaults, IsReportedOnOneLineNamingSceneAndObject) {
    const Fault f = GetParam();
    const auto problems = check(f.scene);
    EXPECT_TRUE(hasLine(problems, f.line, f.what)) << "want a line starting \"" << f.line << "\" saying \"" << f.what
                                                   << "\", got:\n" << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Content, ContentValidatorFaults,
    ::testing::Values(
        // The route was put before the animals: the infrared view would switch nothing at child 0.
        Fault{"content_bad_marker", "content_bad_marker: /Level/Mission2/Route: ", "no first marker (layout A) at 1/0/0/2/0"},
        // A deer walks with a clip its model does not carry.
        Fault{"content_missing_clip", "content_missing_clip: /Level/Mission2/Deer2: ",
              "DeerMovement.walkPose plays \"Trot\", which the ClipAnimation lacks"},
        // The pause button names an operation the game manager does not have.
        Fault{"content_bad_binding", "content_bad_binding: /HUD/PauseButton: ",
              "Button.onClick: [0]: binding: GameManagerScript has no operation PauseGame"},
        // The ambience asks for a bus the mix does not have; a voice was given nothing to call.
        Fault{"content_bad_sound", "content_bad_sound: /Sound: ", "AudioSource.bus \"weather\" is none of effects"},
        Fault{"content_bad_sound", "content_bad_sound: /Sound: ", "RandomVoice.clips is empty"},
        // Sizes and places the physics and the view cannot work with.
        Fault{"content_bad_sizes", "content_bad_sizes: /Crate: ", "BoxCollider.size (0, 1, 1) at the object's scale (1, 1, 1) has no size"},
        Fault{"content_bad_sizes", "content_bad_sizes: /Rock: ", "the position (1e+30, 0, 0) is not a place in the world"},
        Fault{"content_bad_sizes", "content_bad_sizes: /Ground: ", "Terrain.resolution 1 is no grid"},
        Fault{"content_bad_sizes", "content_bad_sizes: /Ground: ", "Terrain.size (0, 5, 0) is no ground"},
        Fault{"content_bad_sizes", "content_bad_sizes: /Shrunk/Zone: ", "CapsuleCollider.radius 0.5 at the object's scale has no size"},
        // The zone's dead-body index is past its animal's dead bodies: kills through it would not count.
        Fault{"content_bad_sizes", "content_bad_sizes: /Shrunk/Zone: ", "Hit_Body_Beer.Suffix 3 selects no dead body (DamageManager.deadbody holds 1)"}),
    [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.scene) + "_" + std::to_string(i.index); });

TEST(ContentValidator, ATemplateThatCannotBeReadIsAProblemOfItsOwn) {
    ValidatorConfig c;
    c.scenesDir = TG_TEST_SCENES_DIR;
    c.scenes.push_back({"content_no_such_file", SceneCheck::Kind::Template, {}});
    const auto problems = validateScenes(c);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0], "content_no_such_file: /: no such file in the scenes folder");
}

TEST(ContentValidator, TheShippedScenesAndTemplatesHaveNoProblems) {
    const auto problems = validateScenes(shippedScenes(TG_SHIPPED_SCENES_DIR));
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

} // namespace
} // namespace tg
