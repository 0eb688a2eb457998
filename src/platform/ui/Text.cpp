/*
 * Registers the text's content and appearance; it has no behaviour.
 */
#include "platform/ui/Text.h"

namespace tg {
TG_COMPONENT(Text) {
    TG_FIELD(c, text);
    TG_FIELD(c, color);
    TG_FIELD(c, fontSize);
    TG_FIELD(c, alignment);
}
} // namespace tg
