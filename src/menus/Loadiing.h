#pragma once
// The loading screen: fills a bar toward full, shows it as a whole percentage, shows an
// interstitial once the bar passes 0.55 and loads the chosen mission's game scene once it
// passes 0.9.
//
// Scene contract: put it on the menu's LoadingPanel, which starts inactive, so that it
// reads "StartDeerlevel" only after the level button stored it. `loading` is the bar's
// Image (its fill amount is the progress), `loadTxt` the percentage Text, `speed` the rate
// per second at which the bar closes in on full.

#include "platform/Component.h"

namespace tg {

class Image;
class Text;

class Loadiing : public Component {
public:
    Ref<Image> loading;
    Ref<Text> loadTxt;
    float speed = 0.f;
    bool once = false;      // the interstitial has been shown
    bool loadOnce = false;  // the scene load has been issued

    static constexpr float kInterstitialAt = 0.55f;
    static constexpr float kLoadAt = 0.9f;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    /// "62%" for 0.625: the fill as a whole percentage, a half going to the even neighbour.
    static std::string percentText(float fill);

private:
    int lvl = 0;
};

} // namespace tg
