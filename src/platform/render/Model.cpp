/*
 * Registers what a model is drawn as; it has no behaviour.
 */
#include "platform/render/Model.h"

namespace tg {
TG_COMPONENT(Model) {
    TG_FIELD(c, kind);
    TG_FIELD(c, color);
    TG_FIELD(c, size);
    TG_FIELD(c, variant);
    TG_FIELD(c, marker);
}
} // namespace tg
