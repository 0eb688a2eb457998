/*
 * Registers the wind vector as a field named WindSpeed.
 */
#include "targets/Brenn_Environment.h"

namespace tg {

TG_COMPONENT(Brenn_Environment) { c.field("WindSpeed", &Brenn_Environment::WindSpeed); }

} // namespace tg
