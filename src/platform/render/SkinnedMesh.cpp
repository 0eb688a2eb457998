/*
 * Registers the material and skeleton root; it has no behaviour.
 */
#include "platform/render/SkinnedMesh.h"

namespace tg {
TG_COMPONENT(SkinnedMesh) {
    TG_FIELD(c, material);
    TG_FIELD(c, rootBone);
}
} // namespace tg
