#pragma once
// A component without fields or behaviour; scenes that name it load and nothing happens.

#include "platform/Component.h"

namespace tg {

class Projectile : public Component {};

} // namespace tg
