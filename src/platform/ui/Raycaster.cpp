#include "platform/ui/Raycaster.h"

namespace tg {
TG_COMPONENT(Raycaster) {}
} // namespace tg
