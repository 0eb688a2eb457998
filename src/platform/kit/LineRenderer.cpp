/*
 * Registers the line's points, width and colour as fields under their names.
 */
#include "platform/kit/LineRenderer.h"

namespace tg {

TG_COMPONENT(LineRenderer) {
    c.field("points", &LineRenderer::points);
    c.field("width", &LineRenderer::width);
    c.field("color", &LineRenderer::color);
}

} // namespace tg
