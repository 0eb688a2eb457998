#include "platform/render/Model.h"

namespace tg {
// Ties the drawing choices of an object to text names.
TG_COMPONENT(Model) {
    c.field("kind", &Model::kind);
    c.field("color", &Model::color);
    c.field("size", &Model::size);
    c.field("variant", &Model::variant);
    c.field("marker", &Model::marker);
}
} // namespace tg
