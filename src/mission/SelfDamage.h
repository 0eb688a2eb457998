#pragma once
// The player's health, on the player object. The health bar's fill is the health; a hit
// shortens it, kicks the view, plays the hurt sound and flashes the hurt overlay. Hits on
// an empty bar darken the screen, and one that lands once it is dark enough kills.

#include "platform/Component.h"
#include "platform/ui/Image.h"

#include <string>

namespace tg {

class SelfDamage : public Component {
public:
    std::string TextureDamage;  // the hurt overlay, drawn over the whole screen
    std::string playerHit;      // the hurt sound
    Ref<Image> healthFill;      // fill 0 (empty) to 1 (full)
    /// When set, the next frame applies a hit of 0.3.
    bool damage = false;
    /// The player is dead.
    static bool gameOver;

    /// A hit that removes `d` of the full bar.
    void Damage(float d);

    void onStart() override;
    void onFrame() override;
    void onOverlay() override;

private:
    void hitWhileEmpty();
    void hitWhileAlive(float d);

    float hitalpha = 0.f;
};

} // namespace tg
