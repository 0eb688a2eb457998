/*
 * Limits the fill share to 0..1 in its setter and registers the picture's values as fields.
 */
#include "platform/ui/Image.h"

#include "platform/Math.h"

namespace tg {

void Image::setFillAmount(float f) { fillAmount_ = clamp01(f); }

TG_COMPONENT(Image) {
    TG_FIELD(c, sprite);
    TG_FIELD(c, color);
    c.field("fillAmount", &Image::fillAmount_);
    TG_FIELD(c, fillVertical);
    TG_FIELD(c, raycastTarget);
}

} // namespace tg
