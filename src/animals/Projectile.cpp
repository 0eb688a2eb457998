#include "animals/Projectile.h"

namespace tg {

TG_COMPONENT(Projectile) {}

} // namespace tg
