#pragma once
// The level's wind. The shooting kit's manager publishes it at scene start; every bullet
// takes the wind from there when it is made.

#include "platform/Component.h"
#include "platform/kit/WindHolder.h"

namespace tg {

class Brenn_Environment : public Component, public WindHolder {
public:
    Vec3 WindSpeed{0, 0, 0};

    Vec3 windSpeed() const override { return WindSpeed; }
};

} // namespace tg
