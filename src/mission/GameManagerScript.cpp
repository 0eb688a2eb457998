#include "mission/GameManagerScript.h"

#include "mission/LevelManager.h"
#include "mission/SelfDamage.h"
#include "mission/SettingsKeys.h"
#include "mission/StoredProgress.h"
#include "mission/Timer.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/ScreenFader.h"
#include "platform/ads/BannerAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

namespace tg {

bool GameManagerScript::levelfailalpha = false;
Ref<GameManagerScript> GameManagerScript::Instance;

namespace {
constexpr float kDarkEnough = 0.7f;  // fader alpha at which the fade path shows the panel
constexpr int kReward = 500;

/// "the time ran out" as the panel's sentence: "The time ran out."
std::string sentence(const char* words) {
    std::string s = words;
    if (s.empty()) return s;
    if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s + ".";
}
} // namespace

const char* describeFailure(FailReason reason) {
    switch (reason) {
    case FailReason::TimeUp: return "the time ran out";
    case FailReason::Killed: return "you were killed";
    case FailReason::GuardedZoneReached: return "an animal reached the guarded zone";
    case FailReason::ProtectedDeerShot: return "the protected deer was shot";
    case FailReason::ProtectedDeerKilled: return "the protected deer was killed";
    case FailReason::None: break;
    }
    return "";
}

// ---- set-up and the frame -----------------------------------------------------------------

void GameManagerScript::onStart() {
    Instance = Ref<GameManagerScript>(this);
    engine().service<BannerAds>().hideBanner();
    engine().audioVolume = engine().settings().getInt(keys::kVolume) == 1 ? 1.f : 0.f;
    bindZoomSlider();
    SelfDamage::gameOver = false;
    Timer::timeOver = false;
    preyDeath = once = LvlOnce = LvlOnce1 = levelCompleted = false;
    ended_ = End::None;
    reason_ = FailReason::None;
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
        fail(reasonFromFlags());
        once = true;
    }
}

FailReason GameManagerScript::reasonFromFlags() const {
    if (SelfDamage::gameOver) return FailReason::Killed;
    if (Timer::timeOver) return FailReason::TimeUp;
    if (preyDeath) return FailReason::ProtectedDeerKilled;
    return FailReason::None;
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

std::vector<Ref<SceneObject>> GameManagerScript::hudObjects() const {
    std::vector<Ref<SceneObject>> all;
    if (Slider* s = zoomSlider.get()) all.emplace_back(&s->object());
    all.insert(all.end(), {deerImg, timer, forestSound});
    all.insert(all.end(), huntControls.begin(), huntControls.end());
    return all;
}

void GameManagerScript::setHudShown(bool shown) {
    for (const auto& o : hudObjects()) setShown(o, shown);
}

void GameManagerScript::closePauseUnderEnd() {
    // A pause opened earlier in the very frame the mission ended must not stay over the end
    // panel: its resume button would start time again behind it.
    setShown(PauseMenuPanel, false);
}

void GameManagerScript::PauseMenu() {
    // Game over and level complete are left only by loading a scene: pausing there and
    // resuming would restart time under the end panel and let the other completion path
    // pay the reward a second time.
    if (ended()) return;
    if (!paused_) {
        // What resume gives back: a pause during the briefing must not bring the countdown or
        // the count up before the hunt has begun.
        paused_ = true;
        shownBeforePause_.clear();
        for (const auto& o : hudObjects())
            if (o && o->activeSelf()) shownBeforePause_.push_back(o);
    }
    showAdvertising();
    setShown(actionCam, false);
    setShown(PauseMenuPanel, true);
    engine().time().timeScale = 0.f;
    Gun::showCrosshair = false;
    setHudShown(false);
}

void GameManagerScript::Resume() {
    if (ended()) return;
    engine().service<BannerAds>().hideBanner();
    setShown(actionCam, true);
    engine().time().timeScale = 1.f;
    Gun::showCrosshair = true;
    setShown(PauseMenuPanel, false);
    if (paused_) {
        for (const auto& o : shownBeforePause_) setShown(o, true);
    } else {
        setHudShown(true);
    }
    paused_ = false;
    shownBeforePause_.clear();
}

void GameManagerScript::fail(FailReason why) {
    if (!ended() && reason_ == FailReason::None) reason_ = why;
    GameOver();
}

void GameManagerScript::ProtectedDeerShot() { fail(FailReason::ProtectedDeerShot); }

void GameManagerScript::GameOver() {
    // A completed mission stays completed; a failure told twice keeps its first reason.
    if (ended_ == End::LevelComplete) return;
    if (reason_ == FailReason::None) reason_ = reasonFromFlags();
    ended_ = End::GameOver;
    closePauseUnderEnd();
    if (Text* t = failReasonText.get()) t->text = sentence(describeFailure(reason_));
    showAdvertising();
    setShown(actionCam, false);
    if (Gun* gun = engine().findComponent<Gun>()) {
        gun->zooming = false;
        gun->setEnabled(false);
    }
    engine().time().timeScale = 0.f;
    Gun::showCrosshair = false;
    setShown(gameOverPanel, true);
    setHudShown(false);
}

void GameManagerScript::LevelComplete() {
    // Either completion path may come due after the other, or after a game over in the same
    // frame: the first end state holds and pays once.
    if (ended()) return;
    ended_ = End::LevelComplete;
    closePauseUnderEnd();
    showAdvertising();
    setShown(actionCam, false);
    engine().time().timeScale = 0.f;
    Gun::showCrosshair = false;
    setShown(levelCompletePanel, true);
    payReward();
    setHudShown(false);
}

void GameManagerScript::payReward() {
    Settings& store = engine().settings();
    changeCoins(store, kReward);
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
    if (ended()) return;  // time stays stopped under an end panel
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

void GameManagerScript::checkContract(ContractCheck& check) const {
    if (check.need(zoomSlider, "zoomSlider")) {
        bool bound = false;
        for (const auto& x : zoomSlider->onValueChanged) bound = bound || (x.component == "GameManagerScript" && x.op == "ChangeZoom");
        if (!bound) check.problem(zoomSlider->object(), "the zoom slider is not bound to GameManagerScript.ChangeZoom");
    }
    check.need(deerImg, "deerImg");
    check.need(forestSound, "forestSound");
    check.need(actionCam, "actionCam");
    if (check.need(timer, "timer") && !timer->get<Timer>()) check.problem(*timer, "the countdown display carries no Timer");
    struct Panel {
        const Ref<SceneObject>& panel;
        const char* field;
        const char* name;
        std::vector<const char*> buttons;
    };
    const Panel panels[] = {{PauseMenuPanel, "PauseMenuPanel", "the pause panel", {"Resume"}},
                            {gameOverPanel, "gameOverPanel", "the game-over panel", {"Replay", "Home"}},
                            {levelCompletePanel, "levelCompletePanel", "the level-complete panel", {"NextLevel"}}};
    for (const Panel& p : panels) {
        if (!check.need(p.panel, p.field)) continue;
        if (p.panel->activeSelf()) check.problem(*p.panel, std::string(p.name) + " starts shown");
        std::vector<Button*> inside;
        p.panel->getAllInChildren<Button>(inside, true);
        for (const char* op : p.buttons)
            if (std::none_of(inside.begin(), inside.end(), [&](const Button* b) { return bindsTo(b, "GameManagerScript", op); }))
                check.problem(*p.panel, std::string(p.name) + " has no button bound to GameManagerScript." + op);
    }
}

TG_COMPONENT(GameManagerScript) {
    TG_FIELD(c, player);
    TG_FIELD(c, fpsCam);
    TG_FIELD(c, zoomSlider);
    TG_FIELD(c, deerImg);
    TG_FIELD(c, timer);
    TG_FIELD(c, actionCam);
    TG_FIELD(c, PauseMenuPanel);
    TG_FIELD(c, gameOverPanel);
    TG_FIELD(c, levelCompletePanel);
    TG_FIELD(c, RewardedVideoPanel);
    TG_FIELD(c, forestSound);
    TG_FIELD(c, huntControls);
    TG_FIELD(c, failReasonText);
    TG_STATIC_FIELD(c, levelfailalpha);
    TG_STATIC_FIELD(c, Instance);
    TG_OP(c, PauseMenu);
    TG_OP(c, Resume);
    TG_OP(c, GameOver);
    TG_OP(c, LevelComplete);
    TG_OP(c, ChangeZoom);
    TG_OP(c, Replay);
    TG_OP(c, Home);
    TG_OP(c, NextLevel);
    TG_OP(c, LevelCompleted);
    TG_OP(c, InstructionPlay);
    TG_OP(c, closePanel);
    TG_OP(c, PreyDeath);
    TG_OP(c, InvokePreyDeath);
    TG_OP(c, ProtectedDeerShot);
}

} // namespace tg
