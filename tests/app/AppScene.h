#pragma once
// Scenes built in code for the program's tests: an engine with an empty running scene and
// small builders for interface widgets, so each test lays out exactly what it checks.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycaster.h"
#include "platform/ui/RectBox.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace tg::test {

/// Counts the calls of its operations, so a test sees what a press or a key reached.
class AppProbe : public Component {
public:
    int infrared = 0;
    int clicks = 0;
    float lastValue = -1.f;
    void InfraredFunc() { ++infrared; }
    void Click() { ++clicks; }
    void Changed(Slider* s) { lastValue = s ? s->value() : -2.f; }
};

class AppScene : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};
    AppProbe* probe = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        engine.newEmptyScene("app");
        probe = engine.createObject("Probe")->add<AppProbe>();
    }
    void TearDown() override { Log::setEcho(true); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.f / 60.f);
    }

    SceneObject* canvas(const std::string& name, int sortOrder = 0, bool raycaster = true) {
        SceneObject* o = engine.createObject(name);
        o->add<Canvas>()->sortOrder = sortOrder;
        if (raycaster) o->add<Raycaster>();
        return o;
    }
    /// A widget at `offset` from the parent's centre (anchors and pivot in the middle).
    SceneObject* widget(SceneObject* parent, const std::string& name, Vec2 offset, Vec2 size) {
        SceneObject* o = engine.createObject(name, parent);
        RectBox* r = o->add<RectBox>();
        r->offset = offset;
        r->size = size;
        return o;
    }
    Image* image(SceneObject* parent, const std::string& name, Vec2 offset, Vec2 size) {
        return widget(parent, name, offset, size)->add<Image>();
    }
    /// A button whose press calls the probe's `op`.
    Button* button(SceneObject* parent, const std::string& name, Vec2 offset, Vec2 size,
                   const std::string& op = "Click") {
        SceneObject* o = widget(parent, name, offset, size);
        o->add<Image>();
        Button* b = o->add<Button>();
        b->onClick.push_back(bindingTo(op));
        return b;
    }
    Binding bindingTo(const std::string& op) const {
        Binding b;
        b.target = Ref<SceneObject>(&probe->object());
        b.component = "AppProbe";
        b.op = op;
        return b;
    }
};

} // namespace tg::test
