/*
 * Registers the line's points, width and color as component fields.
 */
#include "platform/kit/LineRenderer.h"

namespace tg {

TG_COMPONENT(LineRenderer) {
    TG_FIELD(c, points);
    TG_FIELD(c, width);
    TG_FIELD(c, color);
}

} // namespace tg
