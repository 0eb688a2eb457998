/*
 * Registers the canvas's reference resolution and sort order as named fields.
 */
#include "platform/ui/Canvas.h"

namespace tg {
TG_COMPONENT(Canvas) {
    c.field("referenceResolution", &Canvas::referenceResolution);
    c.field("sortOrder", &Canvas::sortOrder);
}
} // namespace tg
