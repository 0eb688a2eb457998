/*
 * Plain data without behaviour: registers the ground's colours, the shares of each cover and the
 * rock slopes as fields.
 */
#include "platform/render/GroundLook.h"

namespace tg {

TG_COMPONENT(GroundLook) {
    TG_FIELD(c, grass);
    TG_FIELD(c, dryGrass);
    TG_FIELD(c, earth);
    TG_FIELD(c, rock);
    TG_FIELD(c, sand);
    TG_FIELD(c, snow);
    TG_FIELD(c, dryness);
    TG_FIELD(c, bareness);
    TG_FIELD(c, rockFrom);
    TG_FIELD(c, rockTo);
    TG_FIELD(c, vegetation);
    TG_FIELD(c, flowers);
}

} // namespace tg
