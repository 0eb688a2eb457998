/*
 * Lists the marker's icon and color as its component fields.
 */
#include "platform/minimap/MiniMapMarker.h"

namespace tg {

TG_COMPONENT(MiniMapMarker) {
    TG_FIELD(c, icon);
    TG_FIELD(c, color);
}

} // namespace tg
