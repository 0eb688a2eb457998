/*
 * Registers the layout resolution and sort order; it has no behaviour.
 */
#include "platform/ui/Canvas.h"

namespace tg {
TG_COMPONENT(Canvas) {
    TG_FIELD(c, referenceResolution);
    TG_FIELD(c, sortOrder);
}
} // namespace tg
