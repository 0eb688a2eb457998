/*
 * Turns a hit into lost bar length, or into darkness once the bar is empty. Damage sends the hit
 * down one of two paths and relights the overlay, which onOverlay then fades. Setting `damage`
 * reaches the same code through onFrame.
 */
#include "mission/SelfDamage.h"

#include "platform/Engine.h"
#include "platform/ScreenFader.h"
#include "platform/Vibration.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/PlayerController.h"

namespace tg {

bool SelfDamage::gameOver = false;

namespace {
constexpr float kKickDegrees = 10.f;
constexpr float kDarkEnough = 0.7f;  // fader alpha from which a hit kills
constexpr float kFlagHit = 0.3f;     // the hit the `damage` flag stands for
} // namespace

void SelfDamage::Damage(float d) {
    // Four flag hits of 0.3 bring a full bar to 0 or below; the fifth takes the empty path.
    const bool empty = !healthFill || healthFill->fillAmount() <= 0.f;
    if (empty) hitWhileEmpty();
    else hitWhileAlive(d);
    hitalpha = 1.f;
}

void SelfDamage::hitWhileEmpty() {
    ScreenFader* fader = engine().findComponent<ScreenFader>();
    if (fader) fader->fadeToBlack();
    if (auto* controller = get<PlayerController>()) controller->Stun(kKickDegrees);
    // Alpha is read in the same call that asks for the fade, so the fade's progress decides
    // whether this hit kills.
    if (fader && fader->alpha() >= kDarkEnough) {
        gameOver = true;
        engine().service<Vibration>().vibrate();
    }
}

void SelfDamage::hitWhileAlive(float d) {
    auto* controller = get<PlayerController>();
    if (!controller) return;
    controller->Stun(kKickDegrees);
    if (auto* sound = get<AudioSource>()) sound->playOneShot(playerHit);
    healthFill->setFillAmount(healthFill->fillAmount() - d);
}

// gameOver is static and would otherwise carry over from the last scene.
void SelfDamage::onStart() { gameOver = false; }

void SelfDamage::onFrame() {
    if (!damage) return;
    Damage(kFlagHit);
    damage = false;
}

void SelfDamage::onOverlay() {
    // Drops 1% of what is left per frame, not per second: 1, 0.99, 0.9801.
    hitalpha += (0.f - hitalpha) / 100.f;
    const Vec4 tint{1, 1, 1, hitalpha};
    if (!TextureDamage.empty()) engine().drawOverlay({TextureDamage, {0, 0, 1, 1}, tint});
}

TG_COMPONENT(SelfDamage) {
    TG_FIELD(c, TextureDamage);
    TG_FIELD(c, playerHit);
    TG_FIELD(c, healthFill);
    TG_FIELD(c, damage);
    TG_STATIC_FIELD(c, gameOver);
    TG_OP(c, Damage);
}

} // namespace tg
