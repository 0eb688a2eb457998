/*
 * Registers the wind component so its WindSpeed can be set by name.
 */
#include "targets/Brenn_Environment.h"

namespace tg {

TG_COMPONENT(Brenn_Environment) { TG_FIELD(c, WindSpeed); }

} // namespace tg
