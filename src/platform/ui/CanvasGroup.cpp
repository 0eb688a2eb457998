/*
 * Registers the group's alpha and interactable flag as named fields.
 */
#include "platform/ui/CanvasGroup.h"

namespace tg {
TG_COMPONENT(CanvasGroup) {
    c.field("alpha", &CanvasGroup::alpha);
    c.field("interactable", &CanvasGroup::interactable);
}
} // namespace tg
