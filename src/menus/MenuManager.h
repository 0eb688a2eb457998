#pragma once
// The main menu: switches its panels, shows the coin balance, runs the weapon shop (browse,
// buy with coins, select), stores the chosen weapon and mission, pays for watched rewarded
// videos, offers interstitials, toggles the music and quits.
//
// Scene contract:
// - The component's object carries the AudioSource that plays the menu music.
// - An object named "Directional Light" carries the AudioSource of the click sound.
// - weaponsPanel's first children are the weapon entries "1" to "4", in order (entry "k" is
//   child k - 1 and its model is guns[k - 1]); every other child has a longer name. Only
//   the displayed entry is active. Each entry holds a "GunPrice" object whose Text (on it or
//   a child) is the price as a plain decimal number, a buy button (Button + Image, with an
//   UnlockWeapons) and a "Select" button whose Image is disabled until the weapon is owned.
//   A weapon that needs no purchase has no buy button and an enabled "Select" image.
// - settingsPanel carries an Animator with the boolean "PauseMenuOff".
// - LoadingPanel is inactive and carries the Loadiing component.
// - ResultImage (inactive) has a Text on it or below it for the reward message;
//   UnsuffiecentBalance and PurchaseSuccesfully are inactive Texts with a PurchaseFadeOut.
// - musicButton's object carries the Image that shows musicOn / musicOff.
// - Buttons pass the argument each operation names: a weapon entry (NextWeapon, PrevWeapon,
//   thisWeapon), the pressed button (BuyWeapon, SelectWeapon), a mission number 1 to 20
//   (PlayLevel), a panel (ActivateMenu, DeactivateMenu; the shop panel is named "Weapons").

#include "platform/Component.h"
#include "platform/ads/VideoAds.h"

#include <string>
#include <vector>

namespace tg {

class AudioSource;
class Button;
class Text;

class MenuManager : public Component {
public:
    Ref<SceneObject> mainMenuPanel;
    Ref<SceneObject> weaponsPanel;
    Ref<SceneObject> levelSelectionPanel;
    Ref<SceneObject> settingsPanel;
    Ref<SceneObject> LoadingPanel;
    Ref<Text> coins;
    std::string musicOff;
    std::string musicOn;
    Ref<Button> musicButton;
    Ref<Text> UnsuffiecentBalance;
    Ref<Text> PurchaseSuccesfully;
    Ref<Button> selectbutton;
    std::vector<Ref<SceneObject>> guns;
    Ref<SceneObject> GunsParents;
    Ref<SceneObject> notAvailableTxt;
    std::string toggleOn;
    std::string toggleOff;
    /// The click sound, taken from "Directional Light" when the menu starts.
    static Ref<AudioSource> bClick;
    Ref<SceneObject> ResultImage;

    static constexpr int kVideoReward = 250;
    static constexpr float kRewardMessageSeconds = 2.f;
    static constexpr const char* kRewardText = "Great, you have been rewarded with 250 coins";

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    void Play();
    void NextWeapon(SceneObject* next);
    void PrevWeapon(SceneObject* prev);
    void thisWeapon(SceneObject* th);
    void BuyWeapon(SceneObject* buyButton);
    void SelectWeapon(SceneObject* thisButton);
    void PlayLevel(int n);
    void ActivateMenu(SceneObject* thisPanel);
    void DeactivateMenu(SceneObject* thisPanel);
    void Settings();
    void CloseSettings();
    void MusicToggle();
    void ShowRewardedAd();
    void HandleShowResult(AdResult result);
    /// The same, by the outcome's name ("finished", "skipped", "failed"), for bindings and scripts.
    void HandleShowResultNamed(std::string result);
    void Setoff();
    void IntersitAd();
    void ButtonClickSound();
    void CloseBonusPanel();
    void Quit();

    bool musicIsOn() const { return music; }

private:
    void checkWeaponShop(ContractCheck& check) const;
    /// True when the entry's rifle can be used without buying it.
    bool checkWeaponEntry(ContractCheck& check, const SceneObject& entry) const;
    void showMusicState();
    void showCoins();
    void showActiveEntryModels();
    void showGun(int weapon, bool on);
    void hideAllGuns();
    void setPauseMenuOff(bool off);

    bool music = false;
    bool corutine = false;
    int qualityLevel = 0;
    bool AdhasShown = false;
};

} // namespace tg
