/*
 * Registers the marker's icon and colour as fields under their names.
 */
#include "platform/minimap/MiniMapMarker.h"

namespace tg {

TG_COMPONENT(MiniMapMarker) {
    c.field("icon", &MiniMapMarker::icon);
    c.field("color", &MiniMapMarker::color);
}

} // namespace tg
