#pragma once
// A picture on the interface: a sprite by name (or a plain colour), tinted, partly filled
// for bars. Drawn while enabled.

#include "platform/Component.h"

namespace tg {

class Image : public Component {
public:
    std::string sprite;
    Vec4 color{1, 1, 1, 1};
    /// Share of the image shown, 0..1, filled from the left (horizontal) or bottom.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);
    bool fillVertical = false;
    bool raycastTarget = true;

    float fillAmount_ = 1.f;  // stored value; set it through setFillAmount
};

} // namespace tg
