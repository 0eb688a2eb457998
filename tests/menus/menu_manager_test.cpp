// The main menu and weapon shop on the menu test scene: first run, music, purchases,
// selection, level start, panels, rewarded videos, advertising and quitting.

#include "menus/MenuScene.h"

#include "platform/anim/Animator.h"

#include <filesystem>

namespace tg::test {
namespace {

// ---- first run and music -------------------------------------------------------------------

using MenuFirstRun = MenuScene;

// Checks the stored text with printable and the absence of Coins with has, because getInt would
// answer 0 both for a stored zero and for a key never written.
TEST_F(MenuFirstRun, AFreshStoreTurnsSoundOnShowsNoCoinsAndOnlyLevelOne) {
    open();
    EXPECT_EQ(store().printable("Volume"), "1");
    EXPECT_EQ(store().printable("FirstTime"), "1");
    EXPECT_FALSE(store().has("Coins")) << "the first run writes only the sound option and the flag";
    EXPECT_TRUE(menu().musicIsOn());
    EXPECT_FALSE(at<AudioSource>("/Menu")->mute);
    EXPECT_EQ(engine.audioVolume, 1.f);
    EXPECT_EQ(at<Image>("/Canvas/MainMenu/Music")->sprite, "music_on");
    EXPECT_EQ(text("/Canvas/Coins"), "0");
    EXPECT_EQ(engine.time().timeScale, 1.f);

    // Play already puts entry 1 on display, so browseTo(1) presses no Next button.
    browseTo(1);
    press("/Canvas/Weapons/1/Select");
    // Selecting opens the level panel, and the level icons need a further frame of their own
    // before their buttons can be judged.
    frames(1);
    EXPECT_EQ(store().getInt("Sniper"), 1);
    EXPECT_TRUE(pressable("/Canvas/LevelSelection/Level1"));
    for (int n = 2; n <= 20; ++n) EXPECT_FALSE(pressable("/Canvas/LevelSelection/Level" + std::to_string(n))) << n;
}

// FirstTime and Volume are stored before open, because loading the scene is what runs the menu's
// first-run check. Each state is then checked in the store, the menu, the audio source, the engine
// volume and the icon, which have to change together on every toggle.
TEST_F(MenuFirstRun, ALaterRunKeepsTheStoredSoundOption) {
    store().setInt("FirstTime", 1);
    store().setInt("Volume", 0);
    open();
    EXPECT_EQ(store().getInt("Volume"), 0) << "only the first run turns sound on";
    EXPECT_FALSE(menu().musicIsOn());
    EXPECT_TRUE(at<AudioSource>("/Menu")->mute);
    EXPECT_EQ(engine.audioVolume, 0.f);
    EXPECT_EQ(at<Image>("/Canvas/MainMenu/Music")->sprite, "music_off");

    press("/Canvas/MainMenu/Music");
    EXPECT_EQ(store().printable("Volume"), "1");
    EXPECT_TRUE(menu().musicIsOn());
    EXPECT_FALSE(at<AudioSource>("/Menu")->mute);
    EXPECT_EQ(engine.audioVolume, 1.f);
    EXPECT_EQ(at<Image>("/Canvas/MainMenu/Music")->sprite, "music_on");

    press("/Canvas/MainMenu/Music");
    EXPECT_EQ(store().printable("Volume"), "0");
    EXPECT_TRUE(at<AudioSource>("/Menu")->mute);
    EXPECT_EQ(engine.audioVolume, 0.f);
    EXPECT_EQ(at<Image>("/Canvas/MainMenu/Music")->sprite, "music_off");
}

// A stored 7 reads as on, so the first press turns sound off and must write 0. A toggle that
// worked on the number itself, such as 1 - 7, would leave -6 behind.
TEST_F(MenuFirstRun, AnyNonZeroStoredVolumeCountsAsSoundOn) {
    store().setInt("FirstTime", 1);
    store().setInt("Volume", 7);
    open();
    EXPECT_TRUE(menu().musicIsOn());
    EXPECT_EQ(engine.audioVolume, 1.f);
    press("/Canvas/MainMenu/Music");
    EXPECT_EQ(store().getInt("Volume"), 0) << "the toggle writes only 0 or 1";
}

// ---- the shop -------------------------------------------------------------------------------

using MenuShop = MenuScene;

// One purchase attempt: the weapon's number, the balance before it, and whether it should succeed.
// The price is left out because the test reads it from the scene's own label.
struct PurchaseCase {
    int weapon;
    int coins;
    bool bought;
};

// Rows pair a balance equal to the price with one a single coin short, so an off-by-one in the
// comparison shows up. For weapon 2, 500 buys and leaves 0 while 499 buys nothing. Weapon 4 with
// 2750 checks that change is kept: 2750 - 2000 leaves 750.
TEST_F(MenuShop, APurchaseNeedsTheWholePriceAndNeverLeavesTheBalanceBelowZero) {
    const PurchaseCase cases[] = {
        {2, 500, true}, {2, 499, false}, {3, 1000, true}, {3, 999, false},
        {4, 2000, true}, {4, 1999, false}, {4, 2750, true}, {2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon) + " with " + std::to_string(c.coins) + " coins");
        // Stored before open so that the menu starts with this row's balance and the coin label
        // matches even when nothing is bought.
        store().setInt("Coins", c.coins);
        // The weapon's number serves both as its key in the store and as the name of its entry
        // under the shop panel.
        const std::string key = std::to_string(c.weapon);
        const std::string entry = "/Canvas/Weapons/" + key;
        open();
        browseTo(c.weapon);
        // Read before the press, from the same label the purchase goes by, so the expected balance
        // follows the scene if its prices change.
        const int price = std::stoi(text(entry + "/GunPrice"));
        press(entry + "/Buy");
        if (c.bought) {
            EXPECT_EQ(store().getInt("Coins"), c.coins - price);
            EXPECT_EQ(store().getString(key, "locked"), "Unlocked");
            EXPECT_EQ(text("/Canvas/Coins"), std::to_string(c.coins - price));
            EXPECT_TRUE(shown("/Canvas/Purchased"));
            EXPECT_FALSE(shown("/Canvas/Unsufficient"));
        } else {
            EXPECT_EQ(store().getInt("Coins"), c.coins);
            EXPECT_EQ(store().getString(key, "locked"), "locked");
            EXPECT_EQ(text("/Canvas/Coins"), std::to_string(c.coins));
            EXPECT_TRUE(shown("/Canvas/Unsufficient"));
            EXPECT_FALSE(shown("/Canvas/Purchased"));
            EXPECT_TRUE(shown(entry + "/Buy"));
            EXPECT_FALSE(at<Image>(entry + "/Select")->enabled());
        }
        // All rows share one engine and one store. Unloading drops the result panels of this row,
        // and locking the weapon again lets 2 with 499 start unowned after 2 with 500 has bought
        // it. The value "locked" is also the fallback used in the checks above, so a missing key
        // and a locked weapon read the same.
        engine.unloadScene();
        store().setString(key, "locked");  // the next case starts without this weapon
    }
}

// The two buttons are hidden in different ways: Buy has its whole object switched off, while
// Select stays active with its Image disabled. That is why one is checked with shown and the other
// with enabled and pressable. Weapon 3 costs 1000, so 1200 coins leave 200.
TEST_F(MenuShop, AfterAPurchaseTheBuyButtonIsGoneAndSelectWorksAtOnce) {
    store().setInt("Coins", 1200);
    open();
    browseTo(3);
    EXPECT_FALSE(at<Image>("/Canvas/Weapons/3/Select")->enabled());
    EXPECT_FALSE(pressable("/Canvas/Weapons/3/Select")) << "a weapon never bought cannot be selected";
    press("/Canvas/Weapons/3/Buy");
    EXPECT_FALSE(shown("/Canvas/Weapons/3/Buy"));
    EXPECT_TRUE(at<Image>("/Canvas/Weapons/3/Select")->enabled());
    EXPECT_FALSE(at<Image>("/Canvas/Weapons/2/Select")->enabled()) << "only the displayed entry's select button";
    press("/Canvas/Weapons/3/Select");
    EXPECT_EQ(store().getInt("Sniper"), 3);
    EXPECT_TRUE(shown("/Canvas/LevelSelection"));
    EXPECT_EQ(store().getInt("Coins"), 200);
}

// Each label would trip a looser parser: "-500" would add coins when subtracted, "500 coins"
// begins with a valid number, and 99999999999 does not fit a 32-bit int. A refused purchase must
// not write the weapon's key at all, and it leaves Buy in place, which lets the loop press the
// same button again.
TEST_F(MenuShop, APriceLabelThatIsNotAPlainNumberBuysNothing) {
    store().setInt("Coins", 5000);
    open();
    browseTo(2);
    for (const char* bad : {"-500", "five hundred", "", "500 coins", "99999999999"}) {
        SCOPED_TRACE(bad);
        at<Text>("/Canvas/Weapons/2/GunPrice")->text = bad;
        // Without this, the message from the previous label would satisfy the check for this one.
        Log::clear();
        press("/Canvas/Weapons/2/Buy");
        EXPECT_EQ(store().getInt("Coins"), 5000);
        EXPECT_FALSE(store().has("2"));
        EXPECT_TRUE(shown("/Canvas/Weapons/2/Buy"));
        EXPECT_TRUE(Log::contains("is not a plain number"));
    }
}

// Entries and models live in separate trees, /Canvas/Weapons and /GunsParents, so every step
// checks that both moved together.
TEST_F(MenuShop, BrowsingShowsOneEntryAndItsModelAtATime) {
    open();
    press("/Canvas/MainMenu/Play");
    EXPECT_FALSE(shown("/Canvas/MainMenu"));
    EXPECT_TRUE(shown("/Canvas/Weapons"));
    EXPECT_TRUE(shown("/GunsParents"));
    EXPECT_TRUE(shown("/GunsParents/Gun1"));
    EXPECT_FALSE(shown("/GunsParents/Gun2"));
    press("/Canvas/Weapons/1/Next");
    EXPECT_FALSE(shown("/Canvas/Weapons/1"));
    EXPECT_TRUE(shown("/Canvas/Weapons/2"));
    EXPECT_FALSE(shown("/GunsParents/Gun1"));
    EXPECT_TRUE(shown("/GunsParents/Gun2"));
    press("/Canvas/Weapons/2/Prev");
    EXPECT_TRUE(shown("/Canvas/Weapons/1"));
    EXPECT_TRUE(shown("/GunsParents/Gun1"));
    EXPECT_FALSE(shown("/GunsParents/Gun2"));
    press("/Canvas/Weapons/1/Prev");  // wraps to the last weapon
    EXPECT_TRUE(shown("/Canvas/Weapons/4"));
    EXPECT_TRUE(shown("/GunsParents/Gun4"));
    EXPECT_FALSE(shown("/GunsParents/Gun1"));
}

TEST_F(MenuShop, SelectingWeaponThreeThenLevelSevenStoresBothAndShowsLoading) {
    store().setString("3", "Unlocked");
    // Progress of 7 is what makes Level7 pressable; press asserts that, so with a fresh store,
    // where only Level1 is open, this test would stop at the level button.
    store().setInt("DeerLevelCompleted", 7);
    open();
    browseTo(3);
    EXPECT_TRUE(at<Image>("/Canvas/Weapons/3/Select")->enabled()) << "owned in an earlier visit";
    press("/Canvas/Weapons/3/Select");
    EXPECT_EQ(store().printable("Sniper"), "3");
    EXPECT_TRUE(shown("/Canvas/LevelSelection"));
    EXPECT_FALSE(shown("/Canvas/Weapons"));
    EXPECT_FALSE(shown("/Canvas/SettingsPanel"));
    EXPECT_FALSE(shown("/Canvas/Loading"));
    EXPECT_FALSE(shown("/GunsParents"));
    // shown looks at an object's own active flag and not at its parents, so a hidden /GunsParents
    // says nothing about the models beneath it. Each one has to be switched off itself.
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(shown("/GunsParents/Gun" + std::to_string(k))) << k;

    frames(1);  // the level icons take their first frame
    press("/Canvas/LevelSelection/Level7");
    EXPECT_EQ(store().printable("StartDeerlevel"), "7");
    EXPECT_FALSE(shown("/Canvas/LevelSelection"));
    EXPECT_TRUE(shown("/Canvas/Loading"));
}

// Going back hides the shop panel but leaves entry 3 active inside it. Reopening through
// ActivateMenu picks the models from those entry flags, so Gun3 returns and the others stay
// hidden.
TEST_F(MenuShop, ActivateMenuWithTheShopShowsTheModelsOfTheEntriesActiveThen) {
    open();
    browseTo(3);
    press("/Canvas/Weapons/Back");
    EXPECT_FALSE(shown("/Canvas/Weapons"));
    EXPECT_TRUE(shown("/Canvas/MainMenu"));
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(shown("/GunsParents/Gun" + std::to_string(k))) << "DeactivateMenu hides every model";

    press("/Canvas/MainMenu/OpenShop");
    EXPECT_TRUE(shown("/Canvas/Weapons"));
    EXPECT_TRUE(shown("/GunsParents"));
    EXPECT_TRUE(shown("/GunsParents/Gun3"));
    EXPECT_FALSE(shown("/GunsParents/Gun1"));
    EXPECT_FALSE(shown("/GunsParents/Gun2"));
    EXPECT_FALSE(shown("/GunsParents/Gun4"));

    // A panel with another name shows no models.
    menu().DeactivateMenu(obj("/Canvas/Weapons"));
    // Entry 3 is still active inside the hidden shop, so Gun3 would reappear here if ActivateMenu
    // did not look at which panel it was given.
    menu().ActivateMenu(obj("/Canvas/SettingsPanel"));
    EXPECT_TRUE(shown("/Canvas/SettingsPanel"));
    EXPECT_FALSE(shown("/GunsParents/Gun3"));
}

TEST_F(MenuShop, AnEntryWithoutAModelIsReportedNotFollowedOffTheEnd) {
    open();
    // Leaves models for weapons 1 and 2 only, so entry 3 asks for index 2 of a two-element list.
    // The entry itself must still come up, with the missing model only logged.
    menu().guns.resize(2);
    press("/Canvas/MainMenu/Play");
    press("/Canvas/Weapons/1/Next");
    press("/Canvas/Weapons/2/Next");
    EXPECT_TRUE(shown("/Canvas/Weapons/3"));
    EXPECT_TRUE(Log::contains("no gun model for weapon 3"));
}

// ---- the rewarded video ---------------------------------------------------------------------

using MenuRewardedVideo = MenuScene;

// The video finishes within the press here, so 40 + 250 = 290 is in the store one frame later. The
// waits of 1.9 s and 0.15 s, 114 and 9 frames, fall on either side of the two-second limit. The
// final balance check shows that hiding the message does not pay again.
TEST_F(MenuRewardedVideo, AFinishedVideoPays250AndShowsTheGreenMessageForTwoSeconds) {
    store().setInt("Coins", 40);
    open();
    press("/Canvas/MainMenu/FreeCoins");
    EXPECT_EQ(store().getInt("Coins"), 290);
    EXPECT_EQ(text("/Canvas/Coins"), "290");
    EXPECT_EQ(countLog("The ad was successfully shown."), 1);
    EXPECT_TRUE(shown("/Canvas/Result"));
    const Text* message = at<Text>("/Canvas/Result/Message");
    EXPECT_EQ(message->text, "Great, you have been rewarded with 250 coins");
    EXPECT_EQ(message->color, Vec4(0, 1, 0, 1));
    seconds(1.9f);
    EXPECT_TRUE(shown("/Canvas/Result"));
    seconds(0.15f);
    EXPECT_FALSE(shown("/Canvas/Result"));
    EXPECT_EQ(store().getInt("Coins"), 290);
}

// Both rounds share the engine, so the balance, the scene and the log are reset each time. The
// outcome is set on the ad service, which the engine holds, before the press that plays the video.
TEST_F(MenuRewardedVideo, SkippedAndFailedVideosPayNothingAndSayWhy) {
    struct Case {
        AdResult outcome;
        const char* line;
    };
    for (const Case c : {Case{AdResult::Skipped, "The ad was skipped before reaching the end."},
                         Case{AdResult::Failed, "The ad failed to be shown."}}) {
        SCOPED_TRACE(c.line);
        store().setInt("Coins", 40);
        open();
        engine.service<VideoAds>().outcome = c.outcome;
        Log::clear();
        press("/Canvas/MainMenu/FreeCoins");
        EXPECT_EQ(countLog(c.line), 1);
        EXPECT_FALSE(Log::contains("successfully"));
        EXPECT_EQ(store().getInt("Coins"), 40);
        EXPECT_EQ(text("/Canvas/Coins"), "40");
        EXPECT_FALSE(shown("/Canvas/Result"));
    }
}

TEST_F(MenuRewardedVideo, ClosingTheVideoEarlySkipsItAndWatchingToTheEndPays) {
    open();
    auto& video = engine.service<VideoAds>();
    // From here the video stays open until the test calls finish, and the result is handled inside
    // that call: the balance is checked straight after it, with no frame in between.
    video.finishAtOnce = false;  // the player decides, frames later
    press("/Canvas/MainMenu/FreeCoins");
    press("/Canvas/MainMenu/FreeCoins");  // a second press while it plays shows nothing more
    EXPECT_TRUE(video.showing());
    EXPECT_EQ(video.shows("rewardedVideo"), 1);
    EXPECT_EQ(video.showingCaption(), "WATCH TO THE END FOR 250 COINS");  // what the video says across it
    frames(30);
    video.finish(AdResult::Skipped);
    EXPECT_EQ(store().getInt("Coins"), 0);
    EXPECT_TRUE(Log::contains("The ad was skipped before reaching the end."));

    press("/Canvas/MainMenu/FreeCoins");
    frames(30);
    video.finish(AdResult::Finished);
    EXPECT_EQ(store().getInt("Coins"), 250);
    EXPECT_EQ(text("/Canvas/Coins"), "250");
}

// The reward must not depend on the menu component, which goes with its scene. The store belongs
// to the engine and is still there to take the coins.
TEST_F(MenuRewardedVideo, AVideoWatchedToTheEndPaysEvenWhenTheMenuIsGoneByThen) {
    open();
    auto& video = engine.service<VideoAds>();
    video.finishAtOnce = false;
    press("/Canvas/MainMenu/FreeCoins");
    engine.unloadScene();
    video.finish(AdResult::Finished);
    EXPECT_EQ(store().getInt("Coins"), 250);
}

TEST_F(MenuRewardedVideo, NoVideoReadyShowsNothingAndPaysNothing) {
    open();
    engine.service<VideoAds>().setReady("rewardedVideo", false);
    press("/Canvas/MainMenu/FreeCoins");
    EXPECT_EQ(engine.service<VideoAds>().shows("rewardedVideo"), 0);
    EXPECT_EQ(store().getInt("Coins"), 0);
    EXPECT_FALSE(shown("/Canvas/Result"));
}

// 2147483547 + 250 is 150 above the largest 32-bit int, so the balance has to stop at 2147483647.
TEST_F(MenuRewardedVideo, TheRewardSaturatesInsteadOfWrappingAround) {
    store().setInt("Coins", 2147483547);
    open();
    press("/Canvas/MainMenu/FreeCoins");
    EXPECT_EQ(store().getInt("Coins"), 2147483647);
}

TEST_F(MenuRewardedVideo, TheOutcomeByNameIsWhatBindingsAndScriptsUse) {
    open();
    ASSERT_TRUE(menu().call("HandleShowResult", Value("finished")));
    EXPECT_EQ(store().getInt("Coins"), 250);
    ASSERT_TRUE(menu().call("HandleShowResult", Value("skipped")));
    // call returns true for "bogus" as well, so its result does not tell whether the outcome was
    // known. The unchanged balance and the log line do.
    ASSERT_TRUE(menu().call("HandleShowResult", Value("bogus")));
    EXPECT_EQ(store().getInt("Coins"), 250);
    EXPECT_TRUE(Log::contains("no outcome \"bogus\""));
}

// ---- panels, advertising, time and quitting ------------------------------------------------

using MenuFlow = MenuScene;

// The result panel closes on a timed call that runs on scaled game time. Had the scale stayed 0,
// the 2.1 s of frames would never bring that call due and the panel would remain.
TEST_F(MenuFlow, ReturningFromAGameOverShowsARunningMenu) {
    engine.time().timeScale = 0.f;  // a game scene left at game over
    open();
    EXPECT_EQ(engine.time().timeScale, 1.f);
    press("/Canvas/MainMenu/FreeCoins");
    seconds(2.1f);
    EXPECT_FALSE(shown("/Canvas/Result")) << "timed calls come due again";
}

TEST_F(MenuFlow, SetUpAsksForAnInterstitialAndShowsTheBanner) {
    open();
    auto& ads = engine.service<BannerAds>();
    EXPECT_TRUE(ads.bannerShown());
    EXPECT_EQ(ads.interstitialRequests(), 1);
    // Gives the interstitial requested during set-up a frame to load. Showing it then asks for the
    // next one, which takes the count from 1 to 2.
    frames(1);
    press("/Canvas/MainMenu/Ad");
    EXPECT_EQ(ads.interstitialShows(), 1);
    EXPECT_EQ(ads.interstitialRequests(), 2);
}

TEST_F(MenuFlow, TheSettingsPanelOpensAndClosesByItsAnimatorAndClosingOffersAVideo) {
    open();
    press("/Canvas/MainMenu/Settings");
    EXPECT_TRUE(shown("/Canvas/SettingsPanel"));
    const Animator* anim = at<Animator>("/Canvas/SettingsPanel");
    // Confirms that the animator has this parameter, so the false read next is its real value.
    ASSERT_EQ(anim->params().count("PauseMenuOff"), 1u);
    EXPECT_FALSE(anim->getBool("PauseMenuOff"));
    press("/Canvas/SettingsPanel/Close");
    EXPECT_TRUE(anim->getBool("PauseMenuOff"));
    EXPECT_TRUE(shown("/Canvas/SettingsPanel")) << "the animation closes it, not the code";
    EXPECT_EQ(engine.service<VideoAds>().shows(), 1);
    EXPECT_EQ(engine.service<BannerAds>().interstitialShows(), 0);

    engine.service<VideoAds>().setReady("", false);
    // The first close only set the animator's flag, so this press starts from a panel that may
    // still be active. With no video ready, the video count stays at 1 and the interstitial takes
    // over.
    press("/Canvas/MainMenu/Settings");
    press("/Canvas/SettingsPanel/Close");
    EXPECT_EQ(engine.service<VideoAds>().shows(), 1);
    EXPECT_EQ(engine.service<BannerAds>().interstitialShows(), 1) << "without a video, the interstitial";
}

// bClick is static and so outlives any one menu; the test checks that it points at the audio
// source of the scene now loaded.
TEST_F(MenuFlow, TheClickSoundComesFromTheDirectionalLight) {
    open();
    const AudioSource* click = at<AudioSource>("/Directional Light");
    EXPECT_EQ(MenuManager::bClick.get(), click);
    EXPECT_FALSE(click->isPlaying());
    press("/Canvas/MainMenu/Music");
    EXPECT_TRUE(click->isPlaying());
}

TEST_F(MenuFlow, TheBonusPanelsCloseShowsTheModelsParentAgain) {
    open();
    EXPECT_FALSE(shown("/GunsParents"));
    press("/Canvas/BonusClose");
    EXPECT_TRUE(shown("/GunsParents"));
}

// Gives the store a real folder, which the base fixture does not, so the tests can see what
// reached the disk. The test's name is part of the path, which keeps the quit tests out of each
// other's files.
struct MenuQuit : MenuScene {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tg-menu-quit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        MenuScene::SetUp();
        // Clears what an interrupted run may have left, and comes before the store opens so that
        // it starts empty. The store in turn opens before any scene loads, so the menu's first-run
        // values go into it.
        std::filesystem::remove_all(dir);
        store().open(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        MenuScene::TearDown();
    }
    /// What a later run of the game would read from the disk.
    int coinsOnDisk() const {
        // A second store reads the folder from scratch, so values held only in the engine's memory
        // cannot pass for saved ones. The fallback of -1 tells a missing balance from a stored 0.
        Settings later;
        later.open(dir);
        return later.getInt("Coins", -1);
    }
};

TEST_F(MenuQuit, TheQuitButtonEndsTheProgramWithTheSettingsOnDisk) {
    open();
    // Calls the buttons directly, not through the fixture's press, so no frame runs between the
    // payment and the quit. A save that waited for the next frame would then show as a dirty
    // store.
    at<Button>("/Canvas/MainMenu/FreeCoins")->press();  // paid just before the quit
    at<Button>("/Canvas/MainMenu/Quit")->press();
    EXPECT_FALSE(store().dirty()) << "the program may end right after the quit call";
    engine.runFrame(kMenuFrame);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(coinsOnDisk(), 250);
}

TEST_F(MenuQuit, TheBackKeyQuitsToo) {
    open();
    store().setInt("Coins", 75);
    // Puts the key straight into the input's pressed set for the coming frame. The 75 coins were
    // never flushed by the test, so finding them on disk shows that this way of quitting saves
    // too.
    engine.input().pressed.insert("escape");
    engine.runFrame(kMenuFrame);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(coinsOnDisk(), 75);
}

} // namespace
} // namespace tg::test
