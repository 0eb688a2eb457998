// Look-ups of the running scene by type and by tag: every animal of a level asks for its route
// and for the player when it starts, so the answers are kept, and must follow every change.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tg::test {
namespace {

class Route : public Component {};
class LoopRoute : public Route {};
class Bystander : public Component {};

// Every test starts in an empty scene, so the objects it makes are the whole tree and creation
// order is the order of its make() calls.
struct LookupTest : ::testing::Test {
    Engine engine{EngineConfig{}};
    void SetUp() override {
        Log::setEcho(false);
        engine.newEmptyScene("lookups");
    }
    void TearDown() override { Log::setEcho(true); }
    // Each component gets an object of its own, so switching off or destroying one object affects
    // a single component.
    template <class T> T* make(const char* name) { return engine.createObject(name)->add<T>(); }
    std::vector<Route*> routes() {
        std::vector<Route*> out;
        engine.findComponents(out);
        return out;
    }
    void frame() { engine.runFrame(1.f / 60); }
};

TEST_F(LookupTest, ByTypeTheFirstInCreationOrderAmongEveryClassOfThatType) {
    make<Bystander>("x");
    Route* a = make<LoopRoute>("a");
    Route* b = make<Route>("b");
    Route* c = make<LoopRoute>("c");
    EXPECT_EQ(engine.findComponent<Route>(), a);
    EXPECT_EQ(engine.findComponent<LoopRoute>(), a);
    EXPECT_EQ(routes(), (std::vector<Route*>{a, b, c}));

    // With a switched off, Route falls to b, but LoopRoute skips b, which is a plain Route, and
    // gives c. The two types need separate answers.
    a->object().setActive(false);
    EXPECT_EQ(engine.findComponent<Route>(), b) << "only objects active in the tree";
    EXPECT_EQ(engine.findComponent<LoopRoute>(), c);
    engine.destroy(b);
    // A frame runs between destroy() and the next look-up, so the test says nothing about what a
    // look-up in between would give.
    frame();
    EXPECT_EQ(engine.findComponent<Route>(), c);
    // Switched on again, a comes first once more: the order is that of creation, not of
    // activation.
    a->object().setActive(true);
    EXPECT_EQ(engine.findComponent<Route>(), a);
    EXPECT_EQ(routes(), (std::vector<Route*>{a, c}));
}

TEST_F(LookupTest, ByTypeSeesClassesThatComeAfterTheFirstLookUp) {
    // A class destroyed to its last component before anyone asked, then made again.
    engine.destroy(&make<LoopRoute>("early")->object());
    frame();
    EXPECT_EQ(engine.findComponent<Route>(), nullptr);
    // A component of an unrelated class must not change the empty answer, while the LoopRoute made
    // next must replace it although the question was asked for its base class.
    make<Bystander>("x");
    EXPECT_EQ(engine.findComponent<Route>(), nullptr);
    Route* later = make<LoopRoute>("later");
    EXPECT_EQ(engine.findComponent<Route>(), later);
    engine.destroy(&later->object());
    frame();
    EXPECT_EQ(engine.findComponent<Route>(), nullptr);
    Route* again = make<LoopRoute>("again");
    Route* plain = make<Route>("plain");
    EXPECT_EQ(engine.findComponent<Route>(), again);
    EXPECT_EQ(routes(), (std::vector<Route*>{again, plain}));
    // Both again and plain are still alive here, so the empty answer below comes from the change
    // of scene alone.
    engine.newEmptyScene("next");
    EXPECT_EQ(engine.findComponent<Route>(), nullptr) << "nothing of an unloaded scene";
}

TEST_F(LookupTest, ByTagAnswersWhatTheTreeHoldsAfterEveryKindOfChange) {
    struct Case {
        const char* name;
        const char* expect;  // name of the object found afterwards, or "" for none
        // Gets the object found at first and its parent. It may also use the engine to make,
        // destroy or look up others.
        std::function<void(Engine&, SceneObject& first, SceneObject& holder)> change;
    };
    const Case cases[] = {
        {"nothing changed", "first", [](Engine&, SceneObject&, SceneObject&) {}},
        {"the found one destroyed", "second", [](Engine& e, SceneObject& f, SceneObject&) {
             e.destroy(&f);
             e.runFrame(1.f / 60);
         }},
        {"the found one switched off", "second", [](Engine&, SceneObject& f, SceneObject&) { f.setActive(false); }},
        {"its parent switched off", "second", [](Engine&, SceneObject&, SceneObject& h) { h.setActive(false); }},
        {"given another tag", "second", [](Engine&, SceneObject& f, SceneObject&) { f.setTag("Untagged"); }},
        {"an object before it tagged", "holder", [](Engine&, SceneObject&, SceneObject& h) { h.setTag("Player"); }},
        {"moved under a switched-off parent", "second", [](Engine& e, SceneObject& f, SceneObject&) {
             SceneObject* off = e.createObject("off");
             off->setActive(false);
             f.setParent(off);
         }},
        {"every one gone", "", [](Engine& e, SceneObject& f, SceneObject&) {
             f.setTag("Untagged");
             e.findByName("second")->setTag("Untagged");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new scene for each case, so no change carries over. The tree is holder with first
        // below it, then second at the top level; first and second carry the tag, and holder does
        // not.
        engine.newEmptyScene("tags");
        SceneObject* holder = engine.createObject("holder");
        SceneObject* first = engine.createObject("first", holder);
        first->setTag("Player");
        engine.createObject("second")->setTag("Player");
        // Asking before the change matters: it gives the engine an answer to keep, which the
        // change must then make it drop.
        ASSERT_EQ(engine.findWithTag("Player"), first);
        k.change(engine, *first, *holder);
        SceneObject* found = engine.findWithTag("Player");
        // A null result is turned into an empty name, which is how the table writes "none".
        EXPECT_EQ(found ? found->name() : std::string(), k.expect);
    }
}

TEST_F(LookupTest, ByTagFindsACopyMadeAfterNoneWasFound) {
    // The miss comes first on purpose: a kept "none" must not hide the copy made below.
    EXPECT_EQ(engine.findWithTag("prey"), nullptr);
    // Built directly and not through the engine, so it belongs to no scene. The look-up must give
    // the copy and not this template, although both carry the tag.
    auto deer = std::make_shared<SceneObject>("PreyDeer");
    deer->setTag("prey");
    SceneObject* copy = engine.instantiate(*deer, Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(engine.findWithTag("prey"), copy);
}

} // namespace
} // namespace tg::test
