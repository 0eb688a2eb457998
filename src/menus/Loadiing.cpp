/*
 * Moves a progress bar toward full frame by frame and fires two one-time actions as it passes
 * fixed marks: the interstitial first, the scene load later. The bar runs on time alone and
 * measures no real loading. onStart clears both flags and reads the mission once, so a mission
 * stored after that is not picked up.
 */
#include "menus/Loadiing.h"

#include "menus/MissionScenes.h"
#include "mission/SettingsKeys.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/ads/BannerAds.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tg {

std::string Loadiing::percentText(float fill) {
    return std::to_string(static_cast<int>(roundHalfEven(fill * 100.f))) + "%";
}

void Loadiing::onStart() {
    once = false;
    loadOnce = false;
    lvl = engine().settings().getInt(keys::kStartDeerlevel, 1);
}

void Loadiing::onFrame() {
    Image* bar = loading.get();
    // The bar's own fill amount holds the progress, so without the bar neither mark is reached.
    if (!bar) return;
    // Each frame closes the fraction speed * dt of what is left, so the bar never quite fills.
    const float fill = lerpClamped(bar->fillAmount(), 1.f, speed * engine().time().deltaTime);
    bar->setFillAmount(fill);
    if (Text* t = loadTxt.get()) t->text = percentText(fill);
    if (fill > kLoadAt && !loadOnce) {
        if (const char* scene = gameSceneForMission(lvl)) {
            engine().loadScene(scene);
        } else {
            Log::error("Loadiing: mission " + std::to_string(lvl) + " is in no game scene; nothing is loaded");
        }
        // Set for a refused mission too, so the error is logged once and not every frame.
        loadOnce = true;
    }
    if (fill > kInterstitialAt && !once) {
        auto& ads = engine().service<BannerAds>();
        ads.showInterstitial();
        ads.requestInterstitial();
        once = true;
    }
}

void Loadiing::checkContract(ContractCheck& check) const {
    check.need(loading, "Loadiing.loading");
    check.need(loadTxt, "Loadiing.loadTxt");
    if (!(speed > 0.f)) check.problem("Loadiing.speed must be above 0, or the bar never fills");
}

TG_COMPONENT(Loadiing) {
    TG_FIELD(c, loading);
    TG_FIELD(c, loadTxt);
    TG_FIELD(c, speed);
    TG_FIELD(c, once);
    TG_FIELD(c, loadOnce);
}

} // namespace tg
