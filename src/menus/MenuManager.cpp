/*
 * Answers the menu's buttons by switching panels and by writing choices to the settings store,
 * where Loadiing and UnlockWeapons read them. The path runs from Play to the shop, through
 * SelectWeapon to level selection, and through PlayLevel to the loading panel. The menu keeps no
 * copy of the coins: changeCoins alters the store and showCoins reads it back for the label. Rifle
 * models are separate from the shop entries, so moving between entries has to switch both. The
 * contract checks at the end test what these operations take for granted about the scene.
 */
#include "menus/MenuManager.h"

#include "menus/Loadiing.h"
#include "menus/MenuText.h"
#include "menus/PurchaseFadeOut.h"
#include "menus/UnlockWeapons.h"
#include "mission/SettingsKeys.h"
#include "mission/StoredProgress.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ads/BannerAds.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tg {

// Static, so all menus share it; each onStart points it at the current scene's light, or at
// nothing if there is none.
Ref<AudioSource> MenuManager::bClick;

namespace {

// UnlockWeapons compares the stored value with the same word, spelt out there. Change both
// together, or bought weapons come up for sale again at the next start.
constexpr const char* kUnlocked = "Unlocked";

// An empty reference is skipped, so one unassigned panel does not stop the rest of an operation.
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}

void showObjectOf(const Ref<Text>& t) {
    if (Text* p = t.get()) p->object().setActive(true);
}

/// The weapon number an entry's name stands for, or nothing (with a line) for a bad name.
std::optional<int> weaponNumber(const SceneObject* entry, const char* what) {
    if (!entry) {
        Log::error(std::string("MenuManager.") + what + ": no weapon entry given");
        return std::nullopt;
    }
    // Only the form is checked here: an entry named "9" gives 9, and showGun is what refuses a
    // number without a model.
    auto k = parseDecimal(entry->name());
    if (!k) Log::error(std::string("MenuManager.") + what + ": " + entry->path() + " is not named by a weapon number");
    return k;
}

/// A finished video pays even when the menu that asked for it is gone by the time it ends.
void payVideoReward(Engine& engine) {
    changeCoins(engine.settings(), MenuManager::kVideoReward);
}

} // namespace

void MenuManager::onStart() {
    auto& store = engine().settings();
    // Comes before the reads below, so that the volume and the coins are read as it leaves them.
    writeFirstRun(store);
    // Stored as a number: 0, or no entry at all, means off and anything else means on.
    music = store.getInt(keys::kVolume, 0) != 0;
    showMusicState();
    showCoins();
    SceneObject* light = engine().findByName("Directional Light");
    bClick = Ref<AudioSource>(light ? light->get<AudioSource>() : nullptr);
    // A game scene left at game over or level complete had stopped time.
    engine().time().timeScale = 1.f;
    corutine = false;
    auto& ads = engine().service<BannerAds>();
    ads.requestInterstitial();
    ads.showBanner();
}

void MenuManager::onFrame() {
    if (engine().input().backPressed()) Quit();
}

void MenuManager::showMusicState() {
    // The flag drives three things that must agree: the button's image, the mute on the menu's own
    // source and the engine's volume. Call this after each change of the flag.
    if (Button* b = musicButton.get())
        if (Image* img = b->object().get<Image>()) img->sprite = music ? musicOn : musicOff;
    if (AudioSource* src = get<AudioSource>()) src->mute = !music;
    engine().audioVolume = music ? 1.f : 0.f;
}

void MenuManager::showCoins() {
    // Read afresh from the store, so call it after changeCoins; a call before it would show the
    // old balance.
    if (Text* t = coins.get()) t->text = std::to_string(engine().settings().getInt(keys::kCoins, 0));
}

void MenuManager::showGun(int weapon, bool on) {
    // Weapons count from 1 and guns from 0: with four models, weapon 4 is guns[3] and weapon 5 is
    // refused. Testing for below 1 first keeps a negative number out of the unsigned cast, and 0
    // from becoming index -1.
    if (weapon < 1 || static_cast<std::size_t>(weapon) > guns.size()) {
        Log::error("MenuManager: no gun model for weapon " + std::to_string(weapon));
        return;
    }
    show(guns[static_cast<std::size_t>(weapon - 1)], on);
}

// Hiding an entry or its panel does not clear the model's own active flag, so the models are
// switched off separately.
void MenuManager::hideAllGuns() {
    for (const auto& g : guns) show(g, false);
}

void MenuManager::showActiveEntryModels() {
    SceneObject* panel = weaponsPanel.get();
    if (!panel) return;
    // By position among the panel's children, not by the number in the name.
    for (std::size_t i = 0; i < panel->childCount(); ++i) {
        const SceneObject* entry = panel->child(i);
        // A one-character name marks a weapon entry, and other children need longer names. Child
        // 2, named "3", asks for weapon 3 and so shows guns[2]. Models are only switched on here;
        // the ones already showing stay.
        if (entry->name().size() == 1 && entry->activeSelf()) showGun(static_cast<int>(i) + 1, true);
    }
}

void MenuManager::Play() {
    // SelectWeapon and this method are a pair: that one turns the models' parent off when it
    // leaves the shop, so entering the shop has to turn it on again.
    show(GunsParents, true);
    show(mainMenuPanel, false);
    show(weaponsPanel, true);
    showActiveEntryModels();
    show(levelSelectionPanel, false);
    show(settingsPanel, false);
    show(LoadingPanel, false);
}

// Only brings in the new entry with its model. The entry being left is hidden by thisWeapon, so a
// button that steps through the shop needs both operations.
void MenuManager::NextWeapon(SceneObject* next) {
    ButtonClickSound();
    auto k = weaponNumber(next, "NextWeapon");
    // With a bad name neither the model nor the entry changes, so the two stay in step.
    if (!k) return;
    showGun(*k, true);
    next->setActive(true);
}

void MenuManager::PrevWeapon(SceneObject* prev) {
    ButtonClickSound();
    auto k = weaponNumber(prev, "PrevWeapon");
    if (!k) return;
    showGun(*k, true);
    prev->setActive(true);
}

// The other half of a step through the shop: takes away one entry together with its model.
void MenuManager::thisWeapon(SceneObject* th) {
    ButtonClickSound();
    auto k = weaponNumber(th, "thisWeapon");
    if (!k) return;
    showGun(*k, false);
    th->setActive(false);
}

void MenuManager::BuyWeapon(SceneObject* buyButton) {
    // The parent is needed because its name, such as "2", is the key under which ownership is
    // stored.
    if (!buyButton || !buyButton->parent()) {
        Log::error("MenuManager.BuyWeapon: the buy button must sit in its weapon entry");
        return;
    }
    // The lookup goes by name alone although each entry has its own "GunPrice". It finds the right
    // price because only the displayed entry is active, which checkWeaponShop tests for the start
    // of the scene.
    SceneObject* label = engine().findByName("GunPrice");
    Text* priceText = label ? label->getInChildren<Text>() : nullptr;
    if (!priceText) {
        Log::error("MenuManager.BuyWeapon: no active \"GunPrice\" with a text");
        return;
    }
    // A price that is not a plain number would buy for nothing, or pay the player.
    auto price = parseDecimal(priceText->text);
    if (!price) {
        Log::error("MenuManager.BuyWeapon: the price \"" + priceText->text + "\" is not a plain number");
        return;
    }
    auto& store = engine().settings();
    const int balance = store.getInt(keys::kCoins, 0);
    // A balance equal to the price is enough: 1000 coins buy a rifle for 1000 and leave 0, while
    // 999 only bring up the message and change nothing.
    if (balance < *price) {
        showObjectOf(UnsuffiecentBalance);
        return;
    }
    changeCoins(store, -*price);
    // UnlockWeapons reads this key when it starts, which is how the purchase lasts beyond this
    // visit to the menu.
    store.setString(buyButton->parent()->name(), kUnlocked);
    showCoins();
    showObjectOf(PurchaseSuccesfully);
    // Hidden for now; at a later menu start UnlockWeapons finds the stored word and destroys the
    // button.
    buyButton->setActive(false);
    // Found by name like the price, so this too depends on a single active entry.
    if (SceneObject* select = engine().findByName("Select"))
        if (Image* img = select->get<Image>()) img->setEnabled(true);
}

void MenuManager::SelectWeapon(SceneObject* thisButton) {
    ButtonClickSound();
    show(GunsParents, false);
    // A bad name is logged and leaves the stored weapon as it was; the panels switch to level
    // selection all the same.
    if (auto k = weaponNumber(thisButton ? thisButton->parent() : nullptr, "SelectWeapon"))
        engine().settings().setInt(keys::kSniper, *k);
    show(weaponsPanel, false);
    show(levelSelectionPanel, true);
    show(settingsPanel, false);
    show(LoadingPanel, false);
    hideAllGuns();
}

// The number is stored as given. One outside 1 to 20 comes to light in Loadiing, which gets no
// scene for it, logs that and loads nothing.
void MenuManager::PlayLevel(int n) {
    ButtonClickSound();
    show(levelSelectionPanel, false);
    show(LoadingPanel, true);
    // The loading panel reads this before its own first frame, which comes after this returns.
    engine().settings().setInt(keys::kStartDeerlevel, n);
}

void MenuManager::ActivateMenu(SceneObject* thisPanel) {
    ButtonClickSound();
    show(GunsParents, true);
    if (!thisPanel) return;
    thisPanel->setActive(true);
    // DeactivateMenu hides the models whichever panel closes, so opening the shop has to bring
    // back the one for its active entry. Other panels leave the models alone.
    if (thisPanel->name() == "Weapons") showActiveEntryModels();
}

void MenuManager::DeactivateMenu(SceneObject* thisPanel) {
    ButtonClickSound();
    hideAllGuns();
    if (thisPanel) thisPanel->setActive(false);
}

// Does nothing when the panel or its Animator is absent.
void MenuManager::setPauseMenuOff(bool off) {
    SceneObject* panel = settingsPanel.get();
    Animator* a = panel ? panel->get<Animator>() : nullptr;
    if (a) a->setBool("PauseMenuOff", off);
}

void MenuManager::Settings() {
    show(settingsPanel, true);
    setPauseMenuOff(false);
}

void MenuManager::CloseSettings() {
    // The panel is not deactivated here; only its animator's flag changes. Play and SelectWeapon
    // are the ones that switch the panel off.
    setPauseMenuOff(true);
    auto& video = engine().service<VideoAds>();
    if (video.isReady()) {
        // Shown without a result callback, so this video pays no coins, unlike the one in
        // ShowRewardedAd.
        video.show();
    } else {
        IntersitAd();
    }
}

void MenuManager::MusicToggle() {
    music = !music;
    // Played before showMusicState, so when the music is being turned off the click starts while
    // the volume is still up.
    ButtonClickSound();
    engine().settings().setInt(keys::kVolume, music ? 1 : 0);
    showMusicState();
}

void MenuManager::ShowRewardedAd() {
    auto& video = engine().service<VideoAds>();
    if (!video.isReady(VideoAds::kRewardedPlacement)) return;
    // The video may end frames later, when the player closes it; this menu may be gone by then.
    Ref<MenuManager> self(this);
    // Taken now because the callback cannot ask a menu that is gone for its engine.
    Engine* eng = &engine();
    video.show(VideoAds::kRewardedPlacement, [self, eng](AdResult r) {
        if (MenuManager* m = self.get()) {
            // The two branches exclude each other, so a finished video pays once: through
            // HandleShowResult while the menu lives, directly when it is gone. Without a menu, a
            // skipped or failed video needs no action.
            m->HandleShowResult(r);
        } else if (r == AdResult::Finished) {
            payVideoReward(*eng);
        }
    }, "WATCH TO THE END FOR " + std::to_string(kVideoReward) + " COINS");
}

void MenuManager::HandleShowResult(AdResult result) {
    // Failed and Skipped return from inside the switch, so everything below it runs for a finished
    // video only.
    switch (result) {
    case AdResult::Failed:
        Log::error("The ad failed to be shown.");
        return;
    case AdResult::Skipped:
        Log::info("The ad was skipped before reaching the end.");
        return;
    case AdResult::Finished: break;
    }
    Log::info("The ad was successfully shown.");
    show(ResultImage, true);
    if (SceneObject* r = ResultImage.get())
        if (Text* t = r->getInChildren<Text>(true)) {
            t->color = Vec4(0, 1, 0, 1);
            // This text spells out 250, whereas the amount paid comes from kVideoReward; change
            // the two together.
            t->text = kRewardText;
        }
    // Setoff is called by name after 2 seconds and hides the message, so renaming the method means
    // changing this string as well.
    invoke("Setoff", kRewardMessageSeconds);
    // Payment precedes showCoins, which reads the stored balance.
    payVideoReward(engine());
    showCoins();
}

void MenuManager::HandleShowResultNamed(std::string result) {
    AdResult r;
    // An unknown name stops here, so r is not read without having been set.
    if (!parseAdResult(result, r)) {
        Log::error("MenuManager.HandleShowResult: no outcome \"" + result + "\"");
        return;
    }
    HandleShowResult(r);
}

void MenuManager::Setoff() {
    show(ResultImage, false);
    AdhasShown = false;
}

void MenuManager::IntersitAd() {
    auto& ads = engine().service<BannerAds>();
    // Shows the interstitial requested earlier, then asks for the next one, so each showing
    // prepares the one after it.
    ads.showInterstitial();
    ads.requestInterstitial();
}

void MenuManager::ButtonClickSound() {
    if (AudioSource* s = bClick.get()) s->play();
}

void MenuManager::CloseBonusPanel() {
    show(GunsParents, true);
    corutine = false;
}

void MenuManager::Quit() {
    // Coins just paid or spent must reach the disk before the program ends.
    engine().settings().flush();
    engine().quit();
}

// Reports scene faults through check and changes nothing. The tests follow the operations above,
// so a change in what one of them expects belongs here too.
void MenuManager::checkContract(ContractCheck& check) const {
    if (!object().get<AudioSource>()) check.problem("MenuManager needs the music's AudioSource on its object");
    // The click sound is looked up by name when the menu starts.
    const SceneObject* light = nullptr;
    int lights = 0;
    check.forEachObject([&](const SceneObject& o) {
        if (o.name() != "Directional Light") return;
        light = &o;
        // Counted because findByName gives back one object: with two of that name, the click sound
        // could be looked for on the wrong one.
        ++lights;
    });
    if (!light) check.problemInScene("no object named \"Directional Light\" (the click sound)");
    else if (!light->get<AudioSource>()) check.problem(*light, "the click sound needs an AudioSource");
    if (lights > 1) check.problemInScene("more than one object named \"Directional Light\"");

    // The list holds pointers to the references, so the loop checks the members themselves under
    // their field names.
    for (auto [field, ref] : {std::pair{"mainMenuPanel", &mainMenuPanel}, {"weaponsPanel", &weaponsPanel},
                              {"levelSelectionPanel", &levelSelectionPanel}, {"settingsPanel", &settingsPanel},
                              {"LoadingPanel", &LoadingPanel}, {"GunsParents", &GunsParents}, {"ResultImage", &ResultImage}})
        check.need(*ref, field);
    check.need(coins, "coins");
    // The result of need guards the dereference after it: an unassigned button is reported and its
    // Image is not looked for.
    if (check.need(musicButton, "musicButton") && !musicButton->object().get<Image>())
        check.problem(musicButton->object(), "the music button needs an Image to show its state");
    if (musicOn.empty() || musicOff.empty()) check.problem("musicOn and musicOff name the music button's two images");
    for (auto [field, ref] : {std::pair{"UnsuffiecentBalance", &UnsuffiecentBalance}, {"PurchaseSuccesfully", &PurchaseSuccesfully}}) {
        if (!check.need(*ref, field)) continue;
        const SceneObject& o = (*ref)->object();
        if (o.activeSelf()) check.problem(o, std::string(field) + " starts shown; the shop shows it");
        if (!o.get<PurchaseFadeOut>()) check.problem(o, std::string(field) + " needs a PurchaseFadeOut to hide again");
    }
    // An absent object was already reported by the loop above, so the blocks from here on test
    // only what is there.
    if (const SceneObject* r = ResultImage.get()) {
        if (!r->getInChildren<Text>(true)) check.problem(*r, "the reward message needs a Text on it or below it");
        if (r->activeSelf()) check.problem(*r, "the reward message starts shown");
    }
    if (const SceneObject* s = settingsPanel.get(); s && !s->get<Animator>())
        check.problem(*s, "the settings panel needs an Animator (\"PauseMenuOff\")");
    if (const SceneObject* l = LoadingPanel.get()) {
        if (l->activeSelf()) check.problem(*l, "the loading panel must start hidden, or it reads the mission before it is chosen");
        if (!l->get<Loadiing>()) check.problem(*l, "the loading panel needs a Loadiing");
    }
    if (weaponsPanel && weaponsPanel->name() != "Weapons")
        check.problem(*weaponsPanel, "the shop panel is named \"Weapons\" so that opening it shows the rifles");
    checkWeaponShop(check);
}

void MenuManager::checkWeaponShop(ContractCheck& check) const {
    const SceneObject* panel = weaponsPanel.get();
    if (!panel) return;
    if (guns.size() != 4) check.problem("guns holds " + std::to_string(guns.size()) + " models, the shop has 4 rifles");
    for (std::size_t i = 0; i < guns.size(); ++i)
        if (!guns[i]) check.problem("guns[" + std::to_string(i) + "] is not assigned");
        else if (GunsParents && !guns[i]->isDescendantOf(GunsParents.get()))
            check.problem(*guns[i], "a rifle model sits outside GunsParents");
    bool anyUsable = false;
    int shown = 0;
    for (std::size_t i = 0; i < panel->childCount(); ++i) {
        const SceneObject& e = *panel->child(i);
        // showActiveEntryModels takes any one-character name for a weapon entry. A sixth child
        // named "X", if active, would make it ask for weapon 6.
        if (i >= 4) {
            if (e.name().size() < 2) check.problem(e, "only the weapon entries \"1\" to \"4\" have one-letter names in the shop");
            continue;
        }
        const std::string want = std::to_string(i + 1);
        if (e.name() != want) {
            check.problem(e, "child " + std::to_string(i) + " of the shop must be the weapon entry \"" + want + "\"");
            // A misnamed entry is reported once and left out of the counts below, so it can also
            // lead to the report on how many entries start shown.
            continue;
        }
        if (e.activeSelf()) ++shown;
        // The call stands left of the || on purpose: the other way round, the first usable rifle
        // would cut the test short and later entries would go unchecked.
        anyUsable = checkWeaponEntry(check, e) || anyUsable;
    }
    if (panel->childCount() < 4) check.problem(*panel, "the shop holds fewer than the four weapon entries");
    // BuyWeapon finds price and select button by name, so two shown entries could mix up their
    // prices, and with none shown there is nothing to buy.
    if (shown != 1) check.problem(*panel, std::to_string(shown) + " weapon entries start shown, the shop shows one at a time");
    if (!anyUsable) check.problem(*panel, "no weapon is usable without buying one, so a new player can never start a mission");
}

bool MenuManager::checkWeaponEntry(ContractCheck& check, const SceneObject& e) const {
    const SceneObject* price = e.find("GunPrice");
    if (!price) check.problem(e, "no \"GunPrice\" label");
    else if (const Text* t = price->getInChildren<Text>(true); !t) check.problem(*price, "the price label has no Text");
    else if (!parseDecimal(t->text)) check.problem(*price, "the price \"" + t->text + "\" is not a plain decimal number");
    const SceneObject* select = e.find("Select");
    const Image* selectImage = select ? select->get<Image>() : nullptr;
    if (!select) {
        check.problem(e, "no \"Select\" button");
    } else {
        if (!bindsTo(select->get<Button>(), "MenuManager", "SelectWeapon"))
            check.problem(*select, "the select button is not bound to MenuManager.SelectWeapon");
        if (!selectImage) check.problem(*select, "the select button needs an Image (it is switched on when the rifle is owned)");
    }
    const SceneObject* buy = nullptr;
    // Only direct children are tried, because BuyWeapon takes the button's parent as the weapon
    // entry. If several match, the last one is used.
    for (std::size_t k = 0; k < e.childCount(); ++k)
        if (bindsTo(e.child(k)->get<Button>(), "MenuManager", "BuyWeapon")) buy = e.child(k);
    if (buy) {
        const UnlockWeapons* unlock = buy->get<UnlockWeapons>();
        if (!unlock) check.problem(*buy, "the buy button needs an UnlockWeapons");
        else if (unlock->select.get() != select) check.problem(*buy, "UnlockWeapons.select must be this entry's select button");
        // SelectWeapon does not look at ownership itself, so a rifle for sale depends on its
        // select image starting disabled.
        if (selectImage && selectImage->enabled()) check.problem(*select, "a rifle for sale starts with its select button usable");
        return false;
    }
    // Reached only without a buy button; an enabled select image then means the rifle is free to
    // use from the start.
    if (selectImage && selectImage->enabled()) return true;
    if (selectImage) check.problem(e, "the rifle has neither a buy button nor a usable select button");
    return false;
}

// Scenes and delayed calls refer to fields and operations by these names, so a rename here has to
// be carried through to them.
TG_COMPONENT(MenuManager) {
    TG_FIELD(c, mainMenuPanel);
    TG_FIELD(c, weaponsPanel);
    TG_FIELD(c, levelSelectionPanel);
    TG_FIELD(c, settingsPanel);
    TG_FIELD(c, LoadingPanel);
    TG_FIELD(c, coins);
    TG_FIELD(c, musicOff);
    TG_FIELD(c, musicOn);
    TG_FIELD(c, musicButton);
    TG_FIELD(c, UnsuffiecentBalance);
    TG_FIELD(c, PurchaseSuccesfully);
    TG_FIELD(c, selectbutton);
    TG_FIELD(c, guns);
    TG_FIELD(c, GunsParents);
    TG_FIELD(c, notAvailableTxt);
    TG_FIELD(c, toggleOn);
    TG_FIELD(c, toggleOff);
    TG_STATIC_FIELD(c, bClick);
    TG_FIELD(c, ResultImage);
    TG_OP(c, Play);
    TG_OP(c, NextWeapon);
    TG_OP(c, PrevWeapon);
    TG_OP(c, thisWeapon);
    TG_OP(c, BuyWeapon);
    TG_OP(c, SelectWeapon);
    TG_OP(c, PlayLevel);
    TG_OP(c, ActivateMenu);
    TG_OP(c, DeactivateMenu);
    TG_OP(c, Settings);
    TG_OP(c, CloseSettings);
    TG_OP(c, MusicToggle);
    TG_OP(c, ShowRewardedAd);
    // Registered under the plain name but bound to the version taking text, since bindings pass
    // the outcome as a word.
    c.op("HandleShowResult", &MenuManager::HandleShowResultNamed);
    TG_OP(c, Setoff);
    TG_OP(c, IntersitAd);
    TG_OP(c, ButtonClickSound);
    TG_OP(c, CloseBonusPanel);
    TG_OP(c, Quit);
}

} // namespace tg
