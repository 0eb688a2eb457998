#pragma once
// What the kit asks of a level's wind: a component that holds it. The game's own wind
// component implements this, so the kit can publish it without knowing the game.

#include "platform/Math.h"

namespace tg {

class WindHolder {
public:
    /// Wind as an acceleration, world units per second squared.
    virtual Vec3 windSpeed() const = 0;

protected:
    ~WindHolder() = default;
};

} // namespace tg
