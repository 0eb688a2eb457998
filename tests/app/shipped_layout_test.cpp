// The shipped interface laid out the way players meet it, on the windows it must fit: a 16:9
// screen, a 20:9 phone and a 5:3 one of 800 x 480. In every screen of the menu and of both
// game scenes, every text that is drawn stays inside its box and on the window, keeps clear of
// every other text on its canvas and of the advertising banner, and no button's label shows
// without its button; the game manager's panels draw above the fader; and each button says
// where it goes.

#include "app/core/Bot.h"
#include "app/core/MissionRun.h"
#include "app/render/FontAtlas.h"
#include "app/render/UiLayout.h"
#include "app/window/HouseAds.h"
#include "menus/MenuManager.h"
#include "menus/MissionScenes.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ScreenFader.h"
#include "platform/ads/BannerAds.h"
#include "platform/kit/ScoreDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tg {
namespace {

// Drives the shipped scenes through their screens and measures the laid-out text in window pixels,
// without drawing it. The helpers bring the game to a screen by loading scenes, pressing buttons
// or calling the game manager, and run frames so that it settles. The fixture's check then lays
// that one state out for each window size and reports the texts that leave their place or collide.
// Two further tests compare the drawing order of panels and fader, and the labels of the panels'
// buttons.
constexpr float kFrame = 1.f / 30.f;
constexpr float kSlack = 1.f;  // pixels of rounding a letter may stand over an edge

struct Window {
    const char* name;
    int w, h;
};
const Window kWindows[] = {{"16:9", 1280, 720}, {"20:9", 2400, 1080}, {"5:3", 800, 480}};

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}
bool inside(const ScreenRect& in, const ScreenRect& box) {
    return in.x >= box.x - kSlack && in.y >= box.y - kSlack && in.x + in.w <= box.x + box.w + kSlack &&
           in.y + in.h <= box.y + box.h + kSlack;
}
/// Whether a picture drawn after `text` in `layout` covers its letters whole and hides them
/// (a panel opened over a menu: the menu's labels are still laid out but not seen).
bool hiddenUnder(const UiLayout& layout, const UiNode& text, const ScreenRect& ink) {
    bool after = false;
    for (const UiNode& n : layout.nodes()) {
        if (&n == &text) {
            after = true;
            continue;
        }
        if (after && n.image && n.image->color.a * n.alpha >= 0.95f && inside(ink, n.rect)) return true;
    }
    return false;
}

const SceneObject* canvasOf(const SceneObject* o) {
    const SceneObject* top = nullptr;
    for (; o; o = o->parent())
        if (o->get<Canvas>()) top = o;
    return top;
}
std::string describe(const ScreenRect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.0f, %.0f, %.0f x %.0f)", double(r.x), double(r.y), double(r.w), double(r.h));
    return b;
}

class ShippedLayout : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1}};
    FontAtlas regular{FontAtlas::kDefaultFont, kRegularFaceBake};
    FontAtlas heavy{FontAtlas::kHeavyFont, kHeavyFaceBake};

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    // The echo setting outlives the fixture, so it is put back for the tests that run after this
    // one.
    void TearDown() override { Log::setEcho(true); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    // A missing path is recorded as a failure and null comes back, without ending the test.
    // Callers that use the result directly need the path to exist; press looks first.
    SceneObject* obj(const std::string& path) const {
        SceneObject* o = engine.scene()->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    void press(const std::string& path) {
        SceneObject* o = obj(path);
        Button* b = o ? o->get<Button>() : nullptr;
        // A failed ASSERT leaves press but not the test that called it, so the steps after it
        // still run.
        ASSERT_TRUE(b && b->press()) << "cannot press " << path;
        // One frame lets the press take effect before the screen is checked.
        frames(1);
    }

    /// Every fault of the screen as it stands, on every window; `screen` names it in the report.
    void check(const std::string& screen) {
        for (const Window& win : kWindows) {
            UiLayout layout;
            layout.build(engine, win.w, win.h);
            const ScreenRect window{0, 0, float(win.w), float(win.h)};
            const bool banner = engine.service<BannerAds>().bannerShown();
            const ScreenRect bannerRect = HouseAds::bannerRect(win.w, win.h);
            struct Drawn {
                const UiNode* node;
                ScreenRect ink;
            };
            std::vector<Drawn> texts;
            for (const UiNode& n : layout.nodes()) {
                if (!n.text || n.text->text.empty() || n.alpha <= 0.f || n.text->color.a <= 0.f) continue;
                const PlacedText placed =
                    placeText(regular, heavy, n.text->text, n.rect, n.text->fontSize * n.scale, n.text->alignment);
                const ScreenRect ink = inkOf(regular, heavy, placed);
                if (ink.w <= 0.f || hiddenUnder(layout, n, ink)) continue;
                const std::string what = screen + " at " + win.name + ": " + n.object->path() + " \"" + n.text->text + "\" ";
                EXPECT_TRUE(inside(ink, n.rect)) << what << "leaves its box: letters " << describe(ink) << ", box "
                                                 << describe(n.rect);
                EXPECT_TRUE(inside(ink, window)) << what << "runs off the window: letters " << describe(ink);
                EXPECT_FALSE(banner && overlaps(ink, bannerRect)) << what << "lies under the banner";
                // A button's label without the button's picture is bare text that cannot be pressed.
                if (const SceneObject* up = n.object->parent(); up && up->get<Button>()) {
                    const UiNode* button = layout.find(up);
                    EXPECT_TRUE(button && button->image) << what << "is drawn without its button";
                }
                texts.push_back({&n, ink});
            }
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    const UiNode& a = *texts[i].node;
                    const UiNode& b = *texts[j].node;
                    if (canvasOf(a.object) != canvasOf(b.object)) continue;
                    EXPECT_FALSE(overlaps(texts[i].ink, texts[j].ink))
                        << screen << " at " << win.name << ": \"" << a.text->text << "\" (" << a.object->path()
                        << ") overlaps \"" << b.text->text << "\" (" << b.object->path() << ")";
                }
        }
    }

    void startMenu(int coins) {
        // Stored before the scene loads, so the menu finds the balance when it starts.
        engine.settings().setInt("Coins", coins);
        ASSERT_TRUE(engine.loadSceneNow("MainMenu"));
        frames(2);
    }
    void startHunt(int mission) {
        ASSERT_TRUE(startMission(engine, mission, 1));
        // Tries the button before each frame and stops as soon as it takes the press. The limit of
        // 3000 frames, 100 seconds of game time, keeps a briefing without a button from hanging
        // the test. No frame follows the press, so callers run their own.
        for (int i = 0; i < 3000 && !pressBriefingButton(engine, engine.input()); ++i) frames(1);
    }
    // Needs a loaded game scene, since Instance is dereferenced unchecked; the tests call
    // startHunt first.
    GameManagerScript& manager() const { return *GameManagerScript::Instance; }
};

TEST_F(ShippedLayout, TheMenuAndTheShopFitEveryWindow) {
    ASSERT_TRUE(engine.loadSceneNow("splash"));
    frames(2);
    check("splash");
    // The largest balance there can be, in the menu's coin bar.
    startMenu(std::numeric_limits<int>::max());
    check("main menu");
    press("/Canvas/MainMenu/Play");
    check("shop, rifle 1");
    for (int k = 1; k <= 3; ++k) {
        press("/Canvas/Weapons/" + std::to_string(k) + "/Next");
        check("shop, rifle " + std::to_string(k + 1) + " not owned");
    }
    press("/Canvas/Weapons/4/Buy");
    check("shop, rifle 4 just bought");

    startMenu(0);
    press("/Canvas/MainMenu/Play");
    press("/Canvas/Weapons/1/Next");
    press("/Canvas/Weapons/2/Buy");
    check("shop, too few coins");
    press("/Canvas/Weapons/2/Prev");
    press("/Canvas/Weapons/1/Select");
    check("level selection");
    press("/Canvas/LevelSelection/Level1");
    check("loading");

    startMenu(500);
    press("/Canvas/MainMenu/Settings");
    check("settings");
    // Closing the settings offers a video; the reward is told over the menu once it has played.
    press("/Canvas/SettingsPanel/Close");
    engine.scene()->findPath("/Menu")->get<MenuManager>()->HandleShowResult(AdResult::Finished);
    frames(1);
    check("video reward");
}

TEST_F(ShippedLayout, EveryBriefingAndTheHuntFitEveryWindow) {
    for (int m = 1; m <= 20; ++m) {
        SCOPED_TRACE("mission " + std::to_string(m));
        ASSERT_TRUE(startMission(engine, m, 1));
        // Waits for the play button to appear but does not press it, because the briefing must
        // still be on the screen when it is checked.
        for (int i = 0; i < 3000 && !obj("/Briefing/Instructions/PlayButton")->activeSelf(); ++i) frames(1);
        check("briefing of mission " + std::to_string(m));
    }
    for (int m : {1, 4, 6}) {  // the tutorial hint, a hunt of its own, the ride on the jeep
        SCOPED_TRACE("mission " + std::to_string(m));
        startHunt(m);
        frames(30);
        // Set once the hunt is running, together with the hit message; the single frame below
        // brings both into the texts before the check.
        LevelManager::deers = -12;  // the widest count there will be
        if (auto* score = engine.findComponent<ScoreDisplay>()) score->ShowHit("HEART", 1420.f);
        frames(1);
        check("hunt of mission " + std::to_string(m));
    }
}

TEST_F(ShippedLayout, ThePanelsFitEveryWindowAboveTheBanner) {
    for (int m : {1, 4}) {  // one mission in each game scene
        SCOPED_TRACE("mission " + std::to_string(m));
        startHunt(m);
        frames(5);
        manager().PauseMenu();
        frames(1);
        check("pause");
        // The pause is lifted first, so that the game-over panel is measured without the pause
        // panel.
        manager().Resume();
        frames(1);
        manager().fail(FailReason::GuardedZoneReached);  // the longest reason
        frames(1);
        check("game over");

        // The hunt above has been failed, so the complete panel gets a fresh one.
        startHunt(m);
        frames(5);
        manager().LevelComplete();
        frames(1);
        check("level complete");
    }
}

TEST_F(ShippedLayout, TheSettingsPanelChoosesThePictureAndTakesEveryTouchOverTheMenu) {
    startMenu(500);
    const ScreenRect play = [&] {
        UiLayout layout;
        layout.build(engine, 1280, 720);
        return layout.find(obj("/Canvas/MainMenu/Play"))->rect;
    }();
    press("/Canvas/MainMenu/Settings");
    UiLayout layout;
    layout.build(engine, 1280, 720);
    const UiHit overPlay = layout.hit({play.x + play.w * 0.5f, play.y + play.h * 0.5f});
    EXPECT_EQ(overPlay.button, nullptr) << "the menu's Play answers a touch through the open settings";
    const UiHit corner = layout.hit({20.f, 700.f});
    EXPECT_EQ(corner.button, nullptr);
    EXPECT_NE(corner.node, nullptr) << "a touch beside the panel falls through to the menu";

    const auto lit = [&](const char* name) {
        return obj(std::string("/Canvas/SettingsPanel/") + name)->get<Image>()->color;
    };
    EXPECT_NE(lit("Medium"), lit("Low")) << "medium is lit until a choice is made";
    EXPECT_EQ(lit("Low"), lit("High"));
    for (const auto& [button, level] : {std::pair{"High", 2}, std::pair{"Low", 0}, std::pair{"Medium", 1}}) {
        press(std::string("/Canvas/SettingsPanel/") + button);
        EXPECT_EQ(engine.settings().getInt("Quality", -1), level) << button;
        for (const char* other : {"Low", "Medium", "High"}) {
            if (std::string(other) == button) continue;
            EXPECT_NE(lit(button), lit(other)) << button << " is not the lit one";
        }
    }
}

TEST_F(ShippedLayout, ThePanelsDrawAboveTheFaderThatDarkensTheHunt) {
    for (int m : {1, 4}) {
        SCOPED_TRACE("mission " + std::to_string(m));
        startHunt(m);
        frames(5);
        engine.findComponent<ScreenFader>()->fadeToBlack();
        // Two seconds of game time for the fade to darken, so that the fader has a node to be
        // compared with.
        frames(60);
        for (const char* panel : {"/GUI_Manager/gameOverPanel", "/GUI_Manager/levelCompletePanel", "/GUI_Manager/PausePanel",
                                  "/GUI_Manager/RewardedVideoPanel"}) {
            SCOPED_TRACE(panel);
            // Switched on directly rather than through the game's rules, and off again at the end
            // of the round, so each panel is tried alone.
            obj(panel)->setActive(true);
            UiLayout layout;
            layout.build(engine, 1280, 720);
            const auto& nodes = layout.nodes();
            // Finds an object's first node, or the end iterator when the object is not laid out;
            // the two ASSERTs below rule that out before positions are subtracted.
            const auto at = [&](const SceneObject* o) {
                return std::find_if(nodes.begin(), nodes.end(), [o](const UiNode& n) { return n.object == o; });
            };
            const auto fade = at(&engine.findComponent<ScreenFader>()->object());
            const auto shown = at(obj(panel));
            ASSERT_NE(fade, nodes.end());
            ASSERT_NE(shown, nodes.end());
            // Nodes are listed in drawing order and later ones cover earlier ones, so the panel
            // needs the higher index.
            EXPECT_GT(shown - nodes.begin(), fade - nodes.begin()) << "the panel is drawn under the fade";
            obj(panel)->setActive(false);
        }
    }
}

TEST_F(ShippedLayout, EachPanelButtonSaysWhereItGoes) {
    // Buttons that do the same read the same, and no two buttons of a panel read alike: a
    // player who sees "NEXT MISSION" and lands on the title page thinks the game broken.
    const struct {
        const char* op;
        const char* label;
    } says[] = {{"Home", "MAIN MENU"}, {"NextLevel", "MAIN MENU"}, {"Resume", "RESUME"}};
    for (const char* scene : {"2", "3"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine.loadSceneNow(scene));
        for (const auto& panel : obj("/GUI_Manager")->children()) {
            std::vector<std::string> labels;
            for (const auto& b : panel->children()) {
                const Button* button = b->get<Button>();
                const Text* label = b->getInChildren<Text>(true);
                // Children that are not buttons, or are buttons without a text, have no label to
                // compare.
                if (!button || !label) continue;
                labels.push_back(label->text);
                for (const auto& binding : button->onClick)
                    for (const auto& s : says)
                        EXPECT_TRUE(binding.op != s.op || label->text == s.label)
                            << b->path() << " reads \"" << label->text << "\" and goes where \"" << s.label << "\" does";
            }
            std::vector<std::string> sorted = labels;
            // Sorting a copy brings equal labels next to each other, which is where adjacent_find
            // looks: RESUME, MAIN MENU, RESUME becomes MAIN MENU, RESUME, RESUME and is caught.
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                << panel->path() << " has two buttons reading the same";
        }
    }
}

} // namespace
} // namespace tg
