/*
 * Plain data without behaviour: registers the sky, haze and colour grade values as named fields of
 * the component.
 */
#include "platform/render/Atmosphere.h"

namespace tg {

TG_COMPONENT(Atmosphere) {
    TG_FIELD(c, zenith);
    TG_FIELD(c, horizon);
    TG_FIELD(c, clouds);
    TG_FIELD(c, fogDensity);
    TG_FIELD(c, fogFalloff);
    TG_FIELD(c, fogBase);
    TG_FIELD(c, sunGlow);
    TG_FIELD(c, exposure);
    TG_FIELD(c, saturation);
    TG_FIELD(c, contrast);
    TG_FIELD(c, tint);
}

} // namespace tg
