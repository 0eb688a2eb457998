/*
 * Limits the fill share set by code and registers the image's fields by name.
 */
#include "platform/ui/Image.h"

#include "platform/Math.h"

namespace tg {

// A share of 1.3 is stored as 1, and -0.2 as 0.
void Image::setFillAmount(float f) { fillAmount_ = clamp01(f); }

TG_COMPONENT(Image) {
    c.field("sprite", &Image::sprite);
    c.field("color", &Image::color);
    c.field("fillAmount", &Image::fillAmount_);
    c.field("fillVertical", &Image::fillVertical);
    c.field("raycastTarget", &Image::raycastTarget);
}

} // namespace tg
