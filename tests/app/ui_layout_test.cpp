// Laying out the scene's canvases on the window, and what a pointer lands on.

#include "AppScene.h"

#include "app/render/FontAtlas.h"
#include "app/render/UiLayout.h"
#include "platform/render/Model.h"
#include "platform/ui/Visibility.h"

#include <functional>

namespace tg::test {
namespace {

class UiLayoutTest : public AppScene {};

TEST_F(UiLayoutTest, WidgetsScaleUniformlyAndFollowTheWindowEdges) {
    SceneObject* c = canvas("Hud");
    Image* middle = image(c, "Middle", {0, 0}, {200, 100});
    // Anchored to the top right corner, 20 units in from each edge.
    SceneObject* corner = widget(c, "Corner", {-60, -40}, {80, 40});
    corner->get<RectBox>()->anchorMin = corner->get<RectBox>()->anchorMax = Vec2(1, 1);
    corner->add<Image>();
    const struct {
        int w, h;
        float scale;
    } windows[] = {{1280, 720, 1.f}, {2560, 1440, 2.f}, {1920, 720, 1.f}, {640, 720, 0.5f}};
    for (const auto& win : windows) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        UiLayout layout;
        layout.build(engine, win.w, win.h);
        const UiNode* m = layout.find(&middle->object());
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->scale, win.scale);
        EXPECT_FLOAT_EQ(m->rect.w, 200 * win.scale);
        EXPECT_FLOAT_EQ(m->rect.h, 100 * win.scale);
        EXPECT_FLOAT_EQ(m->rect.x + m->rect.w / 2, win.w / 2.f);  // stays in the middle
        EXPECT_FLOAT_EQ(m->rect.y + m->rect.h / 2, win.h / 2.f);
        const UiNode* k = layout.find(corner);
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->rect.x + k->rect.w, win.w - 20 * win.scale, 1e-3);  // at the window's own edge
        EXPECT_NEAR(k->rect.y + k->rect.h, win.h - 20 * win.scale, 1e-3);
    }
}

TEST_F(UiLayoutTest, CanvasesDrawInSortOrderAndHiddenOnesNotAtAll) {
    SceneObject* top = canvas("Top", 5);
    SceneObject* bottom = canvas("Bottom", 1);
    SceneObject* off = canvas("Off", 3);
    off->get<Canvas>()->setEnabled(false);
    image(top, "A", {0, 0}, {10, 10});
    image(bottom, "B", {0, 0}, {10, 10});
    image(off, "C", {0, 0}, {10, 10});
    Image* hidden = image(bottom, "Hidden", {0, 0}, {10, 10});
    hidden->setEnabled(false);
    SceneObject* inactive = widget(bottom, "Inactive", {0, 0}, {10, 10});
    inactive->add<Image>();
    inactive->setActive(false);
    UiLayout layout;
    layout.build(engine, 1280, 720);
    std::vector<std::string> order;
    for (const UiNode& n : layout.nodes()) order.push_back(n.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

TEST_F(UiLayoutTest, CanvasGroupsFadeAndBlockWhatIsBelowThem) {
    SceneObject* c = canvas("Menu");
    SceneObject* panel = widget(c, "Panel", {0, 0}, {400, 300});
    CanvasGroup* g = panel->add<CanvasGroup>();
    g->alpha = 0.25f;
    Button* b = button(panel, "Ok", {0, 0}, {100, 50});
    UiLayout layout;
    layout.build(engine, 1280, 720);
    EXPECT_FLOAT_EQ(layout.find(&b->object())->alpha, 0.25f);
    EXPECT_EQ(layout.hit({640, 360}).button, b);
    g->interactable = false;
    layout.build(engine, 1280, 720);
    EXPECT_EQ(layout.hit({640, 360}).node, nullptr);
}

TEST_F(UiLayoutTest, APointerLandsOnTheTopmostWidgetThatTakesIt) {
    SceneObject* low = canvas("Low", 0);
    SceneObject* high = canvas("High", 1);
    SceneObject* noRays = canvas("NoRays", 2, false);
    Button* under = button(low, "Under", {0, 0}, {300, 300});
    Button* over = button(high, "Over", {0, 0}, {100, 100});
    // A label on the button, and a lock picture over part of it: both answer as the button.
    SceneObject* label = widget(&over->object(), "Label", {0, 0}, {100, 30});
    label->add<Text>()->text = "OK";
    image(&over->object(), "Lock", {30, 30}, {30, 30});
    // A canvas without a raycaster shows things but takes no pointer.
    image(noRays, "Cover", {0, 0}, {1280, 720});
    // A plain picture that is a raycast target swallows the touch; one that is not lets it through.
    Image* blocker = image(high, "Blocker", {200, 0}, {80, 80});
    Image* glass = image(high, "Glass", {-200, 0}, {80, 80});
    glass->raycastTarget = false;

    UiLayout layout;
    layout.build(engine, 1280, 720);
    const struct {
        Vec2 at;
        Button* answers;
        bool caught;
    } cases[] = {
        {{640, 360}, over, true},    // the label over the button
        {{670, 390}, over, true},    // the lock picture over the button
        {{560, 360}, under, true},   // outside the small button, inside the big one
        {{840, 360}, nullptr, true}, // the blocker, clear of every button
        {{440, 360}, nullptr, false},  // the see-through picture
        {{100, 100}, nullptr, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.at.x) + "," + std::to_string(k.at.y));
        const UiHit h = layout.hit(k.at);
        EXPECT_EQ(h.button, k.answers);
        EXPECT_EQ(h.node != nullptr, k.caught);
    }
    EXPECT_EQ(layout.hit({840, 360}).node->image, blocker);

    // A switched-off button's area is just its picture: it catches but does not answer.
    over->interactable = false;
    layout.build(engine, 1280, 720);
    EXPECT_EQ(layout.hit({640, 360}).button, nullptr);
    EXPECT_NE(layout.hit({640, 360}).node, nullptr);
}

TEST_F(UiLayoutTest, WhatIsDrawnFollowsTheRulesTheLayoutDrawsBy) {
    // One small screen; each case switches one thing off and says what is still drawn.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool label, picture;  // the button's label, the panel's picture
    };
    SceneObject* c = canvas("Hud");
    SceneObject* panel = widget(c, "Panel", {0, 0}, {400, 300});
    Image* picture = panel->add<Image>();
    CanvasGroup* group = panel->add<CanvasGroup>();
    Button* b = button(panel, "Fire", {0, 0}, {100, 50});
    Text* label = widget(&b->object(), "Label", {0, 0}, {100, 50})->add<Text>();
    label->text = "FIRE";
    SceneObject* inner = widget(panel, "Inner", {0, 0}, {10, 10});
    Canvas* innerCanvas = inner->add<Canvas>();
    b->object().setParent(inner);
    const Case cases[] = {
        {"all on", [] {}, true, true},
        {"the canvas off", [&] { c->get<Canvas>()->setEnabled(false); }, false, false},
        {"an inner canvas off", [&] { innerCanvas->setEnabled(false); }, false, true},
        {"the group faded out", [&] { group->alpha = 0.f; }, false, false},
        {"the group switched off", [&] { group->alpha = 0.f; group->setEnabled(false); }, true, true},
        {"the button's picture off", [&] { b->object().get<Image>()->setEnabled(false); }, false, true},
        {"the panel inactive", [&] { panel->setActive(false); }, false, false},
        {"the label emptied", [&] { label->text.clear(); }, false, true},
        {"the label's text off", [&] { label->setEnabled(false); }, false, true},
        {"the picture clear", [&] { picture->color.a = 0.f; }, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->get<Canvas>()->setEnabled(true);
        innerCanvas->setEnabled(true);
        group->alpha = 1.f;
        group->setEnabled(true);
        b->object().get<Image>()->setEnabled(true);
        panel->setActive(true);
        label->text = "FIRE";
        label->setEnabled(true);
        picture->color.a = 1.f;
        k.change();
        EXPECT_EQ(isDrawn(label->object()), k.label);
        EXPECT_EQ(isDrawn(*panel), k.label || k.picture) << "a panel shows while anything on it does";
        // The layout draws the same: a node with something to show.
        UiLayout layout;
        layout.build(engine, 1280, 720);
        const UiNode* n = layout.find(&label->object());
        EXPECT_EQ(n && n->alpha > 0.f && n->text && !n->text->text.empty(), k.label);
    }
}

TEST_F(UiLayoutTest, AModelIsDrawnWhileItIsEnabledAndActive) {
    SceneObject* deer = engine.createObject("Deer");
    SceneObject* body = engine.createObject("Body", deer);
    Model* m = body->add<Model>();
    EXPECT_TRUE(isDrawn(*body));
    EXPECT_TRUE(isDrawn(*deer)) << "drawn through its parts";
    m->setEnabled(false);
    EXPECT_FALSE(isDrawn(*deer));
    m->setEnabled(true);
    deer->setActive(false);
    EXPECT_FALSE(isDrawn(*body));
    EXPECT_FALSE(isDrawn(*engine.createObject("Empty")));
}

TEST(WrapText, BreaksBetweenWordsAtTheBoxWidth) {
    const FontAtlas font;  // the built-in font: every character the same width
    const float size = 20.f, w = font.measure("abcd", size);
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", w, {""}},
        {"ab cd", w * 2, {"ab cd"}},
        {"ab cd ef", w, {"ab", "cd", "ef"}},
        {"abcdefgh ij", w, {"abcdefgh", "ij"}},  // a long word keeps a line of its own
        {"one\ntwo", w * 5, {"one", "two"}},
        {"a\n\nb", w, {"a", "", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapText(font, c.text, size, c.width), c.lines) << c.text;
}

} // namespace
} // namespace tg::test
