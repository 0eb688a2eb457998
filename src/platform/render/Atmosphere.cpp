/*
 * Ties the air's colours, haze, glow and grade settings to text names through the component macro;
 * it computes nothing, and the starting values are the initialisers in the class.
 */
#include "platform/render/Atmosphere.h"

namespace tg {

TG_COMPONENT(Atmosphere) {
    c.field("zenith", &Atmosphere::zenith);
    c.field("horizon", &Atmosphere::horizon);
    c.field("clouds", &Atmosphere::clouds);
    c.field("fogDensity", &Atmosphere::fogDensity);
    c.field("fogFalloff", &Atmosphere::fogFalloff);
    c.field("fogBase", &Atmosphere::fogBase);
    c.field("sunGlow", &Atmosphere::sunGlow);
    c.field("exposure", &Atmosphere::exposure);
    c.field("saturation", &Atmosphere::saturation);
    c.field("contrast", &Atmosphere::contrast);
    c.field("tint", &Atmosphere::tint);
}

} // namespace tg
