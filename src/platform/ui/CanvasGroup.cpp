/*
 * Registers the group's alpha and interaction switch; it has no behaviour.
 */
#include "platform/ui/CanvasGroup.h"

namespace tg {
TG_COMPONENT(CanvasGroup) {
    TG_FIELD(c, alpha);
    TG_FIELD(c, interactable);
}
} // namespace tg
