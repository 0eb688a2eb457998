/*
 * Turns a held rifle into the list of pieces to draw this frame. pieces() takes one motion sample
 * for the given time and emits an entry for each model part, then a flash while the shot is fresh;
 * meshOf() supplies the geometry for an entry's part number.
 */
#include "app/render/RifleView.h"

#include "app/render/ThermalLook.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tg {

void RifleView::pieces(const ModelDraw& d, double sinceShot, std::vector<Piece>& out) {
    out.clear();
    const RifleModel::Motion m = RifleModel::motion(sinceShot);
    for (int part = 0; part < RifleModel::kParts; ++part) {
        const bool hand = part == RifleModel::RightHand || part == RifleModel::LeftHand;
        out.push_back({d.key + "#" + std::to_string(part), part, d.world * m.parts[std::size_t(part)], 0.f,
                       hand ? 0.55f : ThermalLook::materialHeat("rifle")});
    }
    if (sinceShot >= 0.0 && sinceShot < kFlashFor) {
        // The flash grows out of the muzzle and is gone within a few frames.
        const float size = 0.1f + 0.9f * float(sinceShot / kFlashFor);
        // Size runs from 0.1 to 1 over kFlashFor: at 0.035 s it is 0.55, so the cards are scaled
        // by 0.088 and pushed 0.022 ahead of the muzzle.
        const Mat4 at = glm::translate(Mat4(1.f), RifleModel::muzzle(d.recipe.variant) + Vec3(0, 0, 0.04f * size));
        out.push_back({"rifle-flash", kFlash, d.world * m.parts[RifleModel::Body] * glm::scale(at, Vec3(0.16f * size)), 1.f, 1.f});
    }
}

Mesh RifleView::meshOf(const ModelDraw& d, int part) {
    if (part == kFlash) {
        // Crossed cards of a hot yellow-white flame.
        Mesh m;
        const Vec4 flame{1.f, 0.82f, 0.42f, 1.f};
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 u(0), v(0);
            u[axis] = 0.5f;
            v[(axis + 1) % 3] = axis == 2 ? 0.5f : 1.f;
            m.addQuad(-u - v, u - v, u + v, -u + v, flame);
            // The same corners in reverse order, so the card shows from both sides when back faces
            // are culled.
            m.addQuad(-u - v, -u + v, u + v, u - v, flame);
        }
        return m;
    }
    return RifleModel::build(d.recipe.variant, d.recipe.color).parts[std::size_t(part)];
}

} // namespace tg
