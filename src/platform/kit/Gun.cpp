#include "platform/kit/Gun.h"

namespace tg {

bool Gun::showCrosshair = true;

float Gun::zoomFieldOfView() const {
    if (zoomSteps.empty()) return 60.f;
    if (zoomIndex < 0 || static_cast<std::size_t>(zoomIndex) >= zoomSteps.size()) return zoomSteps.front();
    return zoomSteps[static_cast<std::size_t>(zoomIndex)];
}

TG_COMPONENT(Gun) {
    c.field("zoomSteps", &Gun::zoomSteps);
    c.field("zoomIndex", &Gun::zoomIndex);
    c.field("zooming", &Gun::zooming);
    c.staticField("showCrosshair", &Gun::showCrosshair);
}

} // namespace tg
