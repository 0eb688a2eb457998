/*
 * Registers the text's content, colour, font size and alignment as named fields.
 */
#include "platform/ui/Text.h"

namespace tg {
TG_COMPONENT(Text) {
    c.field("text", &Text::text);
    c.field("color", &Text::color);
    c.field("fontSize", &Text::fontSize);
    c.field("alignment", &Text::alignment);
}
} // namespace tg
