// The engine's input step: what keys stand for, input actions that name objects by path, and
// the paths an input record names them by.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

/// Sees the frame's input as the game does, and counts the presses its buttons reach.
class InputWatcher : public Component {
public:
    int backs = 0, fires = 0, zoomIn = 0, zoomOut = 0, clicks = 0, lights = 0;
    void onFrame() override {
        const Input& in = engine().input();
        backs += in.backPressed();
        fires += in.fire;
        zoomIn += in.zoomStep > 0;
        zoomOut += in.zoomStep < 0;
    }
    void Click() { ++clicks; }
    void Light() { ++lights; }
};

TG_COMPONENT(InputWatcher) {
    c.op("Click", &InputWatcher::Click);
    c.op("Light", &InputWatcher::Light);
}

class InputPhase : public ::testing::Test {
protected:
    Engine engine{EngineConfig{}};
    InputWatcher* watcher = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        engine.newEmptyScene("input");
        watcher = engine.createObject("Watcher")->add<InputWatcher>();
    }
    void TearDown() override { Log::setEcho(true); }

    void frame(const Input& in) {
        engine.input().take(in);
        engine.runFrame(1.f / 60.f);
    }
    Button* button(SceneObject* parent, const std::string& name, const std::string& op = "Click") {
        Button* b = engine.createObject(name, parent)->add<Button>();
        Binding bind;
        bind.target = Ref<SceneObject>(&watcher->object());
        bind.component = "InputWatcher";
        bind.op = op;
        b->onClick.push_back(bind);
        return b;
    }
};

TEST_F(InputPhase, KeysDoWhatTheirShortcutsSay) {
    engine.shortcuts()["space"] = {Shortcut::Kind::Fire, {}};
    engine.shortcuts()["z"] = {Shortcut::Kind::ZoomIn, {}};
    engine.shortcuts()["x"] = {Shortcut::Kind::ZoomOut, {}};
    engine.shortcuts()["l"] = {Shortcut::Kind::Operation, "Light"};
    for (const char* key : {"escape", "space", "z", "x", "l", "q"}) {
        Input in;
        in.pressed.insert(key);
        frame(in);
    }
    EXPECT_EQ(watcher->backs, 1) << "escape is the back key from the start";
    EXPECT_EQ(watcher->fires, 1);
    EXPECT_EQ(watcher->zoomIn, 1);
    EXPECT_EQ(watcher->zoomOut, 1);
    EXPECT_EQ(watcher->lights, 1) << "no button is bound to it: the operation runs by name";
    // A held key is no press: nothing happens again while it stays down.
    Input held;
    held.held.insert("space");
    frame(held);
    EXPECT_EQ(watcher->fires, 1);

    // With a button bound to the operation the key presses it, and only while it can be pressed.
    Button* b = button(nullptr, "LightButton", "Light");
    Input l;
    l.pressed.insert("l");
    frame(l);
    EXPECT_EQ(watcher->lights, 2);
    b->interactable = false;
    frame(l);
    EXPECT_EQ(watcher->lights, 2);
}

TEST_F(InputPhase, ActionsFindWhatTheyNameWhenTheFrameRunsAndPassOverWhatIsGone) {
    SceneObject* menu = engine.createObject("Menu");
    Button* play = button(menu, "Play");
    Slider* volume = engine.createObject("Volume", menu)->add<Slider>();
    volume->maxValue = 10.f;
    Input in;
    in.press("/Menu/Play");
    in.slide("/Menu/Volume", 25.f);
    in.press("/Menu/Nothing");
    in.aim("/Menu/Play");  // nobody to aim with: passed over
    frame(in);
    EXPECT_EQ(watcher->clicks, 1);
    EXPECT_FLOAT_EQ(volume->value(), 10.f) << "moved as a player moves it, within its range";

    // Gone between asking and the frame: nothing is pressed, nothing breaks.
    Input again;
    again.press("/Menu/Play");
    engine.destroy(&play->object());
    engine.runFrame(1.f / 60.f);
    frame(again);
    EXPECT_EQ(watcher->clicks, 1);
}

TEST_F(InputPhase, AimAndZoomWorkOnThePlayerInPlay) {
    SceneObject* rig = engine.createObject("Player");
    auto* pc = rig->add<PlayerController>();
    SceneObject* eye = engine.createObject("Eye", rig);
    eye->add<Camera>();
    Gun* gun = rig->add<Gun>();
    gun->zoomSteps = {40.f, 20.f, 10.f};
    engine.createObject("Post")->setPosition(Vec3(10, 0, 0));
    frame(Input{});
    Input in;
    in.aim("/Post");
    in.zoomTo(2);
    frame(in);
    EXPECT_NEAR(pc->yaw, 90.f, 1e-3f);
    EXPECT_TRUE(gun->zooming);
    EXPECT_EQ(gun->zoomIndex, 2);
    EXPECT_EQ(PlayerController::active(engine), pc);
    rig->setActive(false);
    EXPECT_EQ(PlayerController::active(engine), nullptr);
}

TEST_F(InputPhase, APathNamesOneObjectEvenAmongSiblingsOfTheSameName) {
    SceneObject* list = engine.createObject("List");
    SceneObject* rows[3];
    for (auto& r : rows) r = engine.createObject("Row", list);
    SceneObject* cell = engine.createObject("Cell", rows[2]);
    SceneObject* odd = engine.createObject("Odd[1]", list);  // a name that looks like a place
    engine.createObject("List");  // a second root of the same name
    const Scene& scene = *engine.scene();
    EXPECT_EQ(uniquePath(*cell), "/List[0]/Row[2]/Cell");
    for (SceneObject* o : {rows[0], rows[1], rows[2], cell, odd}) EXPECT_EQ(scene.findUnique(uniquePath(*o)), o) << uniquePath(*o);
    EXPECT_EQ(scene.findUnique("/List/Row/Cell"), nullptr) << "the first Row has no Cell";
    EXPECT_EQ(scene.findUnique("/List/Row[7]"), nullptr);
    EXPECT_EQ(scene.findUnique(""), nullptr);
}

} // namespace
} // namespace tg::test
