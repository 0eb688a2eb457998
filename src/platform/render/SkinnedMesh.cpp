/*
 * Ties the material and skeleton root to their text names.
 */
#include "platform/render/SkinnedMesh.h"

namespace tg {
TG_COMPONENT(SkinnedMesh) {
    c.field("material", &SkinnedMesh::material);
    c.field("rootBone", &SkinnedMesh::rootBone);
}
} // namespace tg
