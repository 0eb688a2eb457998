#include "mission/GameManagerScript.h"

#include "mission/LevelManager.h"
#include "mission/SelfDamage.h"
#include "mission/SettingsKeys.h"
#include "mission/Timer.h"
#include "platform/Engine.h"
#include "platform/ScreenFader.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioSource.h"

namespace tg {

bool GameManagerScript::levelfailalpha = false;
Ref<GameManagerScript> GameManagerScript::Instance;

namespace {
constexpr float kDarkEnough = 0.7f;  // fader alpha at which the fade path shows the panel
constexpr int kReward = 500;
} // namespace

// ---- set-up and the frame -----------------------------------------------------------------

void GameManagerScript::onStart() {
    Instance = Ref<GameManagerScript>(this);
    engine().service<BannerAds>().hideBanner();
    engine().audioVolume = engine().settings().getInt(keys::kVolume) == 1 ? 1.f : 0.f;
    bindZoomSlider();
    SelfDamage::gameOver = false;
    Timer::timeOver = false;
    preyDeath = once = LvlOnce = LvlOnce1 = levelCompleted = false;
    // Leaving a paused mission by Replay or Home skips Resume; the crosshair comes back here.
    Gun::showCrosshair = true;
    if (SceneObject* p = engine().findWithTag("Player")) plyrStartpos = p->position();
}

Gun* GameManagerScript::gunInUse() const {
    // The rig the player holds has its gun switched on once the briefing is dismissed; before
    // that, the first gun in the scene.
    std::vector<Gun*> guns;
    engine().findComponents(guns);
    for (Gun* g : guns)
        if (g->isActiveAndEnabled()) return g;
    return guns.empty() ? nullptr : guns.front();
}

void GameManagerScript::bindZoomSlider() {
    player = Ref<Gun>(gunInUse());
    if (!zoomSlider) return;
    // No gun counts as a gun without zoom steps: nothing to slide between.
    const int steps = player ? static_cast<int>(player->zoomSteps.size()) : 0;
    zoomSlider->maxValue = static_cast<float>(steps - 1);
    if (zoomSlider->maxValue <= 0.f) zoomSlider->interactable = false;
}

void GameManagerScript::onFrame() {
    if (engine().input().backPressed()) PauseMenu();
    watchForFailure();
    startCompletion();
    fadeToCompletion();
}

void GameManagerScript::watchForFailure() {
    if ((SelfDamage::gameOver || Timer::timeOver || preyDeath) && !once) {
        GameOver();
        once = true;
    }
}

void GameManagerScript::startCompletion() {
    if (LevelManager::deers > 0 || LvlOnce1 || !LevelManager::levelsActivated) return;
    invoke("LevelCompleted", 3.f);
    if (Gun* gun = engine().findComponent<Gun>()) gun->zooming = false;
    LvlOnce1 = true;
}

void GameManagerScript::fadeToCompletion() {
    if (!levelCompleted || LvlOnce) return;
    ScreenFader* f = fader();
    if (!f) return;
    f->fadeToBlack();
    if (f->alpha() >= kDarkEnough) {
        LevelComplete();
        LvlOnce = true;
    }
}

ScreenFader* GameManagerScript::fader() const { return engine().findComponent<ScreenFader>(); }

// ---- menus and end states -----------------------------------------------------------------

void GameManagerScript::showAdvertising() {
    auto& video = engine().service<VideoAds>();
    auto& banner = engine().service<BannerAds>();
    if (video.isReady()) {
        video.show();
    } else {
        banner.showInterstitial();
        banner.requestInterstitial();
    }
    banner.showBanner();
}

void GameManagerScript::setShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* x = o.get()) x->setActive(shown);
}

void GameManagerScript::setHudShown(bool shown) {
    if (Slider* s = zoomSlider.get()) s->object().setActive(shown);
    setShown(deerImg, shown);
    setShown(timer, shown);
    setShown(forestSound, shown);
}

void GameManagerScript::PauseMenu() {
    // Game over and level complete are left only by loading a scene: pausing there and
    // resuming would restart time under the end panel and let the other completion path
    // pay the reward a second time.
    if (ended) return;
    showAdvertising();
    setShown(actionCam, false);
    setShown(PauseMenuPanel, true);
    engine().time().timeScale = 0.f;
    Gun::showCrosshair = false;
    setHudShown(false);
}

void GameManagerScript::Resume() {
    engine().service<BannerAds>().hideBanner();
    setShown(actionCam, true);
    engine().time().timeScale = 1.f;
    Gun::showCrosshair = true;
    if (Slider* s = zoomSlider.get()) s->object().setActive(true);
    setShown(deerImg, true);
    setShown(timer, true);
    setShown(PauseMenuPanel, false);
    setShown(forestSound, true);
}

void GameManagerScript::GameOver() {
    ended = true;
    showAdvertising();
    setShown(actionCam, false);
    if (Gun* gun = engine().findComponent<Gun>()) {
        gun->zooming = false;
        gun->setEnabled(false);
    }
    engine().time().timeScale = 0.f;
    setShown(gameOverPanel, true);
    setHudShown(false);
}

void GameManagerScript::LevelComplete() {
    ended = true;
    showAdvertising();
    setShown(actionCam, false);
    engine().time().timeScale = 0.f;
    setShown(levelCompletePanel, true);
    payReward();
    setHudShown(false);
}

void GameManagerScript::payReward() {
    Settings& store = engine().settings();
    store.setInt(keys::kCoins, store.getInt(keys::kCoins, 0) + kReward);
    const int progress = store.getInt(keys::kDeerLevelCompleted, 1);
    const int mission = store.getInt(keys::kStartDeerlevel, 1);
    // Only completing the newest unlocked mission unlocks the next one.
    if (mission >= progress) store.setInt(keys::kDeerLevelCompleted, store.getInt(keys::kStartDeerlevel) + 1);
}

void GameManagerScript::ChangeZoom(Slider* slider) {
    if (!slider || !player) return;
    player->zoomIndex = static_cast<int>(roundHalfEven(slider->value()));
}

void GameManagerScript::Replay() { engine().loadScene(engine().sceneName()); }
void GameManagerScript::Home() { engine().loadScene("MainMenu"); }
void GameManagerScript::NextLevel() { engine().loadScene("MainMenu"); }
void GameManagerScript::LevelCompleted() { levelCompleted = true; }

void GameManagerScript::InstructionPlay() {
    // The hunt starts with whatever gun the player now holds (a ride may have changed it).
    bindZoomSlider();
    setShown(actionCam, true);
    engine().time().timeScale = 1.f;
}

void GameManagerScript::closePanel(SceneObject* ths) {
    if (ths) ths->setActive(false);
}

// ---- the protected deer -------------------------------------------------------------------

void GameManagerScript::PreyDeath() {
    SceneObject* prey = engine().findWithTag("prey");
    if (prey)
        if (auto* clips = prey->get<ClipAnimation>()) clips->play("death");
    if (!preydeathSound && prey) {
        if (auto* sound = prey->get<AudioSource>()) sound->play();
        preydeathSound = true;
    }
    if (ScreenFader* f = fader()) f->fadeToBlack();
    invoke("InvokePreyDeath", 1.5f);
}

void GameManagerScript::InvokePreyDeath() { preyDeath = true; }

TG_COMPONENT(GameManagerScript) {
    c.field("player", &GameManagerScript::player);
    c.field("fpsCam", &GameManagerScript::fpsCam);
    c.field("zoomSlider", &GameManagerScript::zoomSlider);
    c.field("deerImg", &GameManagerScript::deerImg);
    c.field("timer", &GameManagerScript::timer);
    c.field("actionCam", &GameManagerScript::actionCam);
    c.field("PauseMenuPanel", &GameManagerScript::PauseMenuPanel);
    c.field("gameOverPanel", &GameManagerScript::gameOverPanel);
    c.field("levelCompletePanel", &GameManagerScript::levelCompletePanel);
    c.field("RewardedVideoPanel", &GameManagerScript::RewardedVideoPanel);
    c.field("forestSound", &GameManagerScript::forestSound);
    c.staticField("levelfailalpha", &GameManagerScript::levelfailalpha);
    c.staticField("Instance", &GameManagerScript::Instance);
    c.op("PauseMenu", &GameManagerScript::PauseMenu);
    c.op("Resume", &GameManagerScript::Resume);
    c.op("GameOver", &GameManagerScript::GameOver);
    c.op("LevelComplete", &GameManagerScript::LevelComplete);
    c.op("ChangeZoom", &GameManagerScript::ChangeZoom);
    c.op("Replay", &GameManagerScript::Replay);
    c.op("Home", &GameManagerScript::Home);
    c.op("NextLevel", &GameManagerScript::NextLevel);
    c.op("LevelCompleted", &GameManagerScript::LevelCompleted);
    c.op("InstructionPlay", &GameManagerScript::InstructionPlay);
    c.op("closePanel", &GameManagerScript::closePanel);
    c.op("PreyDeath", &GameManagerScript::PreyDeath);
    c.op("InvokePreyDeath", &GameManagerScript::InvokePreyDeath);
}

} // namespace tg
