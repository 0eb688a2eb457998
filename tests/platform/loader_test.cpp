// Scenes and templates from files: what they become, and how a bad one is reported.

#include "platform/Log.h"
#include "platform/Probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tg::test {
namespace {

// A fresh engine is built for each test, while Log and Probe's journal are reached through static
// calls and outlive a test. Both are therefore emptied before the test body runs, so that what a
// test reads there comes from its own loads.
struct LoaderTest : ::testing::Test {
    Engine engine{EngineConfig{std::string(TG_TEST_SCENES_DIR) + "/loader", {}, 1}};
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Probe::journal().clear();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_F(LoaderTest, SceneBecomesObjectsWithFieldsAndReferences) {
    // The check for an empty log comes before back(), which is undefined on an empty list.
    ASSERT_TRUE(engine.loadSceneNow("good")) << (Log::lines().empty() ? "" : Log::lines().back());
    Scene* s = engine.scene();
    SceneObject* world = s->findPath("/World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->tag(), "Finish");
    EXPECT_EQ(world->layer(), 4);
    EXPECT_NEAR(world->position().y, 2.f, 1e-6);
    EXPECT_NEAR(world->forward().x, 1.f, 1e-5) << "rotation is in degrees about Y";
    auto* worldProbe = world->get<Probe>();
    EXPECT_EQ(worldProbe->target.get(), s->findPath("/Herd1/Leader")) << "a path may reach into a template copy";
    EXPECT_FALSE(s->findPath("/World/Hidden")->activeSelf());
    EXPECT_FALSE(s->findPath("/World/Hidden")->get<Probe>()->created()) << "inactive objects wait for activation";
    // The template root's Probe came from the scene file, on top of what the template holds.
    EXPECT_EQ(s->findPath("/Herd1")->get<Probe>()->label, "herd-root");
    EXPECT_NEAR(s->findPath("/Herd1")->position().x, 10.f, 1e-6);
}

TEST_F(LoaderTest, TemplateCopiesPointIntoThemselves) {
    ASSERT_TRUE(engine.loadSceneNow("good"));
    auto proto = engine.loadTemplate("Herd");
    // Must stop the test here, since the next lines dereference the template.
    ASSERT_NE(proto, nullptr);
    SceneObject* a = engine.instantiate(*proto, {0, 0, 0}, Quat(1, 0, 0, 0));
    SceneObject* b = engine.instantiate(*proto, {5, 0, 0}, Quat(1, 0, 0, 0));
    // Both copies get the same checks. With two copies alive, a reference still pointing at the
    // template or at the other copy would fail the comparison with this copy's own Follower.
    for (SceneObject* copy : {a, b}) {
        auto* leader = copy->find("Leader")->get<Probe>();
        auto* follower = copy->find("Follower");
        EXPECT_EQ(leader->target.get(), follower) << "object references follow the copy";
        EXPECT_EQ(leader->buddy.get(), follower->get<Probe>()) << "component references follow the copy";
        EXPECT_EQ(follower->get<Probe>()->count, 3) << "field values are copied";
        EXPECT_TRUE(leader->created());
    }
    EXPECT_NE(a->find("Follower"), b->find("Follower"));
    EXPECT_FALSE(proto->find("Leader")->get<Probe>()->created()) << "the template itself never runs";
}

TEST_F(LoaderTest, EveryBadFileNamesFilePathAndField) {
    // One bad scene and the pieces of text that must all appear in the last line logged for it.
    struct Case {
        const char* scene;
        std::vector<std::string> mustName;
    };
    const Case cases[] = {
        {"broken", {"broken.json", "broken JSON"}},
        {"unknown_component", {"unknown_component.json", "/A/B", "unknown component NoSuchThing"}},
        {"unknown_field", {"unknown_field.json", "/A/B", "Probe.colour", "unknown field"}},
        {"wrong_type", {"wrong_type.json", "/A/B", "Probe.count", "expected a whole number"}},
        {"dangling", {"dangling.json", "/A/B", "Probe.target", "/A/Nowhere"}},
        {"missing_template", {"missing_template.json", "/A/B", "NoSuchTemplate"}},
    };
    for (const auto& c : cases) {
        // Without this the line of the case before would satisfy the check that something was
        // logged.
        Log::clear();
        EXPECT_FALSE(engine.loadSceneNow(c.scene)) << c.scene;
        ASSERT_FALSE(Log::lines().empty()) << c.scene;
        const std::string& line = Log::lines().back();
        for (const auto& part : c.mustName) EXPECT_NE(line.find(part), std::string::npos) << c.scene << ": " << line;
        // No case loads a good scene first, so there is no earlier scene that could still be here.
        EXPECT_EQ(engine.scene(), nullptr) << "a bad scene loads nothing";
    }
}

TEST_F(LoaderTest, SceneNamesCannotLeaveTheScenesFolder) {
    for (const char* name : {"../etc/passwd", "../../loader/good", "a/b", "..", ".hidden", "", "/etc/passwd", "good\\x", "nonexistent"}) {
        Log::clear();
        EXPECT_FALSE(engine.loadSceneNow(name)) << name;
        // Checked before loadTemplate() runs, so the line can only come from the refused scene
        // load.
        EXPECT_FALSE(Log::lines().empty()) << name;
        EXPECT_EQ(engine.loadTemplate(name), nullptr) << name;
    }
    // The same engine still loads a plain name, so the refusals above are not just a loader that
    // fails at everything.
    EXPECT_TRUE(engine.loadSceneNow("good"));
}

TEST_F(LoaderTest, BackgroundLoadHoldsWhileActivationIsNotAllowed) {
    ASSERT_TRUE(engine.loadSceneNow("good"));
    auto load = engine.loadSceneInBackground("Herd");
    engine.runFrame(1.f / 60);
    EXPECT_GT(load->progress(), 0.f);
    EXPECT_LT(load->progress(), 0.85f);
    load->allowActivation = false;
    // With activation held back, more frames must not move progress past 0.9 or replace the
    // running scene. Once the flag is set again, a single frame is enough to switch scenes and
    // reach 1.
    for (int i = 0; i < 10; ++i) engine.runFrame(1.f / 60);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "loaded and held back";
    EXPECT_EQ(engine.sceneName(), "good");
    load->allowActivation = true;
    engine.runFrame(1.f / 60);
    EXPECT_EQ(engine.sceneName(), "Herd");
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
}

} // namespace
} // namespace tg::test

namespace tg::test {
namespace {

TEST(LoaderLayerTest, LayersOutsideTheRangeAreRefusedNotCutDown) {
    Log::setEcho(false);
    // Two of these would look valid if cut to 32 bits or read as signed: 4294967300 is 2^32 + 4
    // and would become layer 4, and 18446744073709551615 is 2^64 - 1 and would become -1. 2.5
    // would round down to 2, and the last one is text rather than a number.
    for (const char* layer : {"-1", "32", "4294967300", "18446744073709551615", "2.5", "\"4\""}) {
        const std::string dir = testing::TempDir() + "/tg-layer";
        std::filesystem::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the engine opens the file.
        std::ofstream(dir + "/s.json") << R"({ "objects": [ { "name": "A", "layer": )" << layer << " } ] }";
        Engine engine{EngineConfig{dir, {}, 1}};
        Log::clear();
        EXPECT_FALSE(engine.loadSceneNow("s")) << layer;
        EXPECT_TRUE(Log::contains("layer: expected a whole number 0 to 31")) << layer;
    }
    // This test has no fixture to turn the echo back on.
    Log::setEcho(true);
}

} // namespace
} // namespace tg::test
