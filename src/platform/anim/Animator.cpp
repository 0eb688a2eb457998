#include "platform/anim/Animator.h"

namespace tg {
TG_COMPONENT(Animator) { c.field("controller", &Animator::controller); }
} // namespace tg
