// Touches and clicks on the interface become presses and slider moves of the frame, and the
// mouse belongs to the hunt only while nothing waits for a click.

#include "AppScene.h"

#include "app/core/FrameStep.h"
#include "app/input/PointerInput.h"
#include "platform/InputActions.h"
#include "platform/kit/PlayerController.h"

namespace tg::test {

TG_COMPONENT(AppProbe) {
    c.op("InfraredFunc", &AppProbe::InfraredFunc);
    c.op("Click", &AppProbe::Click);
    c.op("Changed", &AppProbe::Changed);
}

namespace {

class PointerTest : public AppScene {
protected:
    PointerInput pointer;
    UiLayout layout;

    /// One frame with these touches (positions in 1280 x 720 units, as the input mapper gives them).
    void touch(std::vector<Touch> touches) {
        layout.build(engine, 1280, 720);
        engine.input().touches = std::move(touches);
        pointer.apply(engine.input(), layout);
        frames(1);
    }
    static Touch at(Vec2 p, Touch::Phase phase, int id = 0) { return {id, p, phase}; }
};

TEST_F(PointerTest, APressLandsWhereTheTouchBeganAndEnded) {
    SceneObject* c = canvas("Menu");
    button(c, "Play", {0, 0}, {200, 80});
    button(c, "Other", {0, 200}, {200, 80});
    const Vec2 play(640, 360), other(640, 560), empty(100, 100);
    touch({at(play, Touch::Phase::Began)});
    EXPECT_EQ(probe->clicks, 0);  // nothing happens while the finger is down
    touch({at(play, Touch::Phase::Ended)});
    EXPECT_EQ(probe->clicks, 1);
    // Sliding off the button before lifting cancels the press, onto another does not press that one.
    touch({at(play, Touch::Phase::Began)});
    touch({at(empty, Touch::Phase::Ended)});
    touch({at(play, Touch::Phase::Began)});
    touch({at(other, Touch::Phase::Ended)});
    // A touch that began on nothing presses nothing where it ends.
    touch({at(empty, Touch::Phase::Began)});
    touch({at(play, Touch::Phase::Ended)});
    EXPECT_EQ(probe->clicks, 1);
    // Down and up within one frame is a tap.
    touch({at(play, Touch::Phase::Began), at(play, Touch::Phase::Ended)});
    EXPECT_EQ(probe->clicks, 2);
}

TEST_F(PointerTest, TwoFingersPressTwoButtonsOnTheirOwn) {
    SceneObject* c = canvas("Controls");
    button(c, "Fire", {300, 0}, {100, 100});
    button(c, "Ir", {-300, 0}, {100, 100});
    touch({at({940, 360}, Touch::Phase::Began, 1), at({340, 360}, Touch::Phase::Began, 2)});
    touch({at({340, 360}, Touch::Phase::Ended, 2)});
    EXPECT_EQ(probe->clicks, 1);
    touch({at({940, 360}, Touch::Phase::Ended, 1)});
    EXPECT_EQ(probe->clicks, 2);
}

TEST_F(PointerTest, ATouchThatBeganOnASliderDragsItAlongItsLongSide) {
    SceneObject* c = canvas("Hud");
    SceneObject* o = widget(c, "Zoom", {0, 0}, {60, 320});  // upright: y 200..520
    o->add<Image>();
    Slider* s = o->add<Slider>();
    s->minValue = 0;
    s->maxValue = 4;
    s->wholeNumbers = true;
    Binding b = bindingTo("Changed");
    s->onValueChanged.push_back(b);
    touch({at({640, 200}, Touch::Phase::Began)});
    EXPECT_FLOAT_EQ(s->value(), 0.f);
    touch({at({640, 440}, Touch::Phase::Moved)});
    EXPECT_FLOAT_EQ(s->value(), 3.f);
    EXPECT_FLOAT_EQ(probe->lastValue, 3.f);  // moved as a player moves it: the binding ran
    touch({at({900, 700}, Touch::Phase::Moved)});  // off the slider: still dragging, clamped
    EXPECT_FLOAT_EQ(s->value(), 4.f);
    touch({at({900, 100}, Touch::Phase::Ended)});
    EXPECT_FLOAT_EQ(s->value(), 0.f);
    touch({at({640, 360}, Touch::Phase::Moved)});  // lifted: a later move is no drag
    EXPECT_FLOAT_EQ(s->value(), 0.f);
    // A wide slider runs from left to right.
    const ScreenRect wide{100, 100, 400, 40};
    EXPECT_FLOAT_EQ(PointerInput::sliderValueAt(*s, wide, {300, 0}), 2.f);
}

TEST_F(PointerTest, TheHuntHasTheMouseOnlyWhileNothingWaitsForAClick) {
    SceneObject* hud = canvas("Hud");
    button(hud, "Pause", {580, 300}, {60, 60});  // a corner control does not take the mouse away
    SceneObject* rig = engine.createObject("Player");
    rig->add<PlayerController>();
    frames(1);
    layout.build(engine, 1280, 720);
    EXPECT_TRUE(huntHasTheMouse(engine, layout));

    SceneObject* menu = canvas("Pause", 5);
    Image* panel = image(menu, "Panel", {0, 0}, {600, 400});
    layout.build(engine, 1280, 720);
    EXPECT_FALSE(huntHasTheMouse(engine, layout));  // a panel over the sights
    panel->object().setActive(false);
    layout.build(engine, 1280, 720);
    EXPECT_TRUE(huntHasTheMouse(engine, layout));

    engine.time().timeScale = 0.f;  // game time stands: an end or pause panel is up
    EXPECT_FALSE(huntHasTheMouse(engine, layout));
    engine.time().timeScale = 1.f;
    rig->setActive(false);  // no player: a menu scene
    EXPECT_FALSE(huntHasTheMouse(engine, layout));
}

TEST_F(PointerTest, TheInfraredKeyStandsForTheScenesInfraredButton) {
    addGameShortcuts(engine.shortcuts());
    SceneObject* controls = canvas("Controls");
    Button* ir = button(controls, "Ir", {300, 0}, {80, 80}, "InfraredFunc");
    auto pressI = [&] {
        engine.input().pressed.insert("i");
        frames(1);
    };
    pressI();
    EXPECT_EQ(probe->infrared, 1);
    // While the button cannot be pressed, neither can the key (its canvas off, as in the briefing).
    controls->get<Canvas>()->setEnabled(false);
    pressI();
    controls->get<Canvas>()->setEnabled(true);
    ir->interactable = false;
    pressI();
    EXPECT_EQ(probe->infrared, 1);
    // Without such a button in the scene the key calls the operation by name.
    engine.destroy(&ir->object());
    frames(1);
    pressI();
    EXPECT_EQ(probe->infrared, 2);
    // Other keys do nothing of the sort.
    engine.input().pressed.insert("o");
    frames(1);
    EXPECT_EQ(probe->infrared, 2);
}

} // namespace
} // namespace tg::test
