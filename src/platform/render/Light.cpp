/*
 * Makes the component known by name; it has no fields.
 */
#include "platform/render/Light.h"

#include "platform/Registry.h"

namespace tg {
TG_COMPONENT(Light) {}
} // namespace tg
