// Level icons following the stored progress, owned weapons losing their buy buttons, shop
// messages fading out, and the game scene's button group following the level-fail flag.

#include "menus/MenuScene.h"

#include "menus/PurchaseFadeOut.h"
#include "menus/disablebuttons.h"
#include "mission/GameManagerScript.h"
#include "platform/ui/CanvasGroup.h"

#include <climits>

namespace tg::test {
namespace {

// ---- level icons ----------------------------------------------------------------------------

struct MenuLevelIcons : MenuScene {
    /// The level selection shown, its icons past their first frame.
    void openLevels() {
        open();
        menu().ActivateMenu(obj("/Canvas/LevelSelection"));
        frames(1);
    }
    std::string level(int n) const { return "/Canvas/LevelSelection/Level" + std::to_string(n); }
};

// Nothing in the loop removes the key, so the case that relies on it never having been written has
// to come first. Progress 5 opens icons 1 to 5 and leaves 6 to 20 locked. Progress 21 is more than
// there are icons and simply opens all twenty.
TEST_F(MenuLevelIcons, ProgressUnlocksExactlyTheMissionsUpToIt) {
    struct Case {
        int stored;      // "DeerLevelCompleted"; 0: never written
        int unlockedTo;  // the highest usable button
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{20, 20}, Case{21, 20}}) {
        SCOPED_TRACE("progress " + std::to_string(c.stored));
        if (c.stored) store().setInt("DeerLevelCompleted", c.stored);
        openLevels();
        for (int n = 1; n <= 20; ++n) {
            const bool open = n <= c.unlockedTo;
            EXPECT_EQ(at<Button>(level(n))->enabled(), open) << n;
            EXPECT_EQ(shown(level(n) + "/Lock"), !open) << n;
            EXPECT_EQ(shown(level(n) + "/Open"), open) << n;
        }
        // The icons decide when the menu scene starts, so each case needs a scene of its own.
        engine.unloadScene();
    }
}

// A stored progress the rules never write (an edited or damaged file) must not lock every
// mission for ever: the first one stays playable, and what is stored stays as it was.
TEST_F(MenuLevelIcons, ProgressStoredBelowOneStillOpensTheFirstMissionAndIsKept) {
    // Here 0 is really written to the store, unlike the 0 of the test above, which stands for a
    // missing key.
    for (const int stored : {0, -1, INT_MIN}) {
        SCOPED_TRACE("progress " + std::to_string(stored));
        store().setInt("DeerLevelCompleted", stored);
        openLevels();
        EXPECT_TRUE(at<Button>(level(1))->enabled());
        EXPECT_TRUE(shown(level(1) + "/Open"));
        EXPECT_FALSE(at<Button>(level(2))->enabled());
        EXPECT_EQ(store().getInt("DeerLevelCompleted"), stored);
        engine.unloadScene();
    }
}

TEST_F(MenuLevelIcons, ProgressIsReadOnceWhenTheMenuStarts) {
    store().setInt("DeerLevelCompleted", 3);
    openLevels();
    // The store is changed behind the running scene in both directions. Raising 3 to 9 must not
    // open mission 4, and lowering it to 1 must not close mission 3.
    store().setInt("DeerLevelCompleted", 9);
    frames(3);
    EXPECT_FALSE(at<Button>(level(4))->enabled()) << "decided when the menu scene starts";
    store().setInt("DeerLevelCompleted", 1);
    frames(3);
    EXPECT_TRUE(at<Button>(level(3))->enabled()) << "never locks again while the scene runs";
    EXPECT_TRUE(shown(level(3) + "/Open"));
}

// The logged value and the value that decides the locks differ for a missing key: the log reads 0
// while the first mission is still open.
TEST_F(MenuLevelIcons, EveryFrameLogsTheStoredProgressReadWithoutItsDefault) {
    openLevels();
    // Drops what the icons logged while the menu opened, so that two frames of twenty icons give
    // exactly 40 lines.
    Log::clear();
    frames(2);
    EXPECT_EQ(countLog("0"), 2 * 20) << "a fresh store: every icon logs 0 every frame";
    // The log follows the store at once, although the locks keep the value read at scene start.
    store().setInt("DeerLevelCompleted", 6);
    Log::clear();
    frames(1);
    EXPECT_EQ(countLog("6"), 20);
}

// ---- owned weapons --------------------------------------------------------------------------

using MenuUnlockWeapons = MenuScene;

TEST_F(MenuUnlockWeapons, AWeaponBoughtEarlierLosesItsBuyButtonWhenItsEntryFirstShows) {
    // A weapon's purchase is stored under its number as text. Weapon 3 has no entry at all and
    // weapon 4 holds another word; both must count as not bought.
    store().setString("2", "Unlocked");
    store().setString("4", "locked");
    open();
    browseTo(2);  // the entry's buttons start in the frame it is shown, before any press
    // The button object is gone from the entry, not just inactive, so it is looked up with find
    // and compared with null.
    EXPECT_EQ(obj("/Canvas/Weapons/2")->find("Buy"), nullptr);
    EXPECT_TRUE(at<Image>("/Canvas/Weapons/2/Select")->enabled());
    for (int k : {3, 4}) {
        const std::string entry = "/Canvas/Weapons/" + std::to_string(k);
        // Each entry has its own Next and Prev, so the press goes to the entry on screen, k - 1,
        // to reach entry k.
        press("/Canvas/Weapons/" + std::to_string(k - 1) + "/Next");
        EXPECT_TRUE(shown(entry + "/Buy")) << k;
        EXPECT_FALSE(at<Image>(entry + "/Select")->enabled()) << k;
    }
    press("/Canvas/Weapons/4/Prev");
    press("/Canvas/Weapons/3/Prev");
    // Selecting stores the weapon's number under "Sniper", the key the mission scene fixture also
    // writes to choose the gun.
    press("/Canvas/Weapons/2/Select");
    EXPECT_EQ(store().getInt("Sniper"), 2);
}

TEST_F(MenuUnlockWeapons, OnlyTheExactWordUnlocks) {
    // Differs from the accepted word only in the case of its first letter.
    store().setString("3", "unlocked");
    open();
    browseTo(3);
    EXPECT_TRUE(shown("/Canvas/Weapons/3/Buy"));
    EXPECT_FALSE(at<Image>("/Canvas/Weapons/3/Select")->enabled());
}

// ---- fading shop messages -------------------------------------------------------------------

using MenuPurchaseFade = MenuScene;

// The second showing is the point of the test: if hiding the message did not put its colour back,
// it would come up already faded.
TEST_F(MenuPurchaseFade, AMessageShownTwiceFadesOutTwiceFromItsBuiltColour) {
    open();
    browseTo(2);  // 0 coins: every press of Buy shows the insufficient-balance message
    const Text* msg = at<Text>("/Canvas/Unsufficient");
    const Vec4 built = msg->color;
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        press("/Canvas/Weapons/2/Buy");
        EXPECT_TRUE(shown("/Canvas/Unsufficient"));
        EXPECT_GT(msg->color.a, 0.9f) << "starts at full colour";
        seconds(0.7f);
        EXPECT_TRUE(shown("/Canvas/Unsufficient"));
        EXPECT_LT(msg->color.a, 0.45f);
        // The ratio stays constant only if colour and alpha shrink by the same factor: 0.8 over 1
        // equals 0.4 over 0.5. Alpha must still be above zero here, which is why it is measured
        // before the message hides.
        EXPECT_NEAR(msg->color.r / msg->color.a, built.r / built.a, 1e-3f) << "fades every component alike";
        // Brings the total to 0.85 s, just past the end of the fade.
        seconds(0.15f);
        EXPECT_FALSE(shown("/Canvas/Unsufficient")) << "hidden about 0.8 s after it was shown";
        EXPECT_EQ(msg->color, built) << "ready to be shown again";
    }
}

TEST_F(MenuPurchaseFade, TheFadeTakesTheSameGameTimeAtAnyFrameRate) {
    for (const float fps : {30.f, 60.f, 144.f}) {
        SCOPED_TRACE(fps);
        open();
        SceneObject* o = obj("/Canvas/Purchased");
        o->setActive(true);
        int frames = 0;
        // Counts frames until the message hides itself: about 24 at 30 frames a second, 48 at 60
        // and 115 at 144, each close to 0.8 s. The limit of 1000 keeps a message that never hides
        // from hanging the test.
        while (o->activeSelf() && frames < 1000) {
            engine.runFrame(1.f / fps);
            ++frames;
        }
        EXPECT_NEAR(frames / fps, 0.8f, 0.05f);
        engine.unloadScene();
    }
}

TEST_F(MenuPurchaseFade, StoppedGameTimeHoldsTheMessage) {
    open();
    obj("/Canvas/Purchased")->setActive(true);
    // Time stops before the message has had a frame, so its alpha must still be exactly 1 after
    // three seconds of frames.
    engine.time().timeScale = 0.f;
    seconds(3.f);
    EXPECT_TRUE(shown("/Canvas/Purchased"));
    EXPECT_EQ(at<Text>("/Canvas/Purchased")->color.a, 1.f);
}

// ---- the game scene's button group ----------------------------------------------------------

struct MenuDisableButtons : MenuScene {
    void SetUp() override {
        MenuScene::SetUp();
        // The flag is static and outlives the engine of each test, so it is cleared before and
        // after to keep tests independent of their order.
        GameManagerScript::levelfailalpha = false;
    }
    void TearDown() override {
        GameManagerScript::levelfailalpha = false;
        MenuScene::TearDown();
    }
};

TEST_F(MenuDisableButtons, TheGroupIsInvisibleInTheSameFrameTheFlagIsSet) {
    engine.newEmptyScene("t");
    SceneObject* o = engine.createObject("Buttons");
    auto* group = o->add<CanvasGroup>();
    o->add<disablebuttons>();
    // Neither of the two values the component writes, so the 1 after the next frame shows that it
    // sets alpha even while the flag is down.
    group->alpha = 0.4f;
    frames(1);
    EXPECT_EQ(group->alpha, 1.f);
    GameManagerScript::levelfailalpha = true;
    frames(1);
    EXPECT_EQ(group->alpha, 0.f);
    frames(5);
    EXPECT_EQ(group->alpha, 0.f);
    GameManagerScript::levelfailalpha = false;
    frames(1);
    EXPECT_EQ(group->alpha, 1.f);
}

} // namespace
} // namespace tg::test
