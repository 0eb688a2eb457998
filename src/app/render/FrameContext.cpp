/*
 * Takes the six clip planes straight from a view-projection matrix and tests spheres and boxes
 * against them one plane at a time, so a shape near a corner may pass while outside the view.
 */
#include "app/render/FrameContext.h"

#include <algorithm>

namespace tg {

Frustum Frustum::of(const Mat4& vp) {
    Frustum f;
    const Vec4 w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    for (int i = 0; i < 3; ++i) {
        const Vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
        f.planes[std::size_t(2 * i)] = w + row;
        f.planes[std::size_t(2 * i + 1)] = w - row;
    }
    // Unit normals turn the plane sums into distances, which the sphere test compares with its
    // radius.
    for (Vec4& p : f.planes) p /= std::max(glm::length(Vec3(p)), 1e-6f);
    return f;
}

bool Frustum::sphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool Frustum::boxVisible(const Vec3& lo, const Vec3& hi) const {
    for (const Vec4& p : planes) {
        // The corner farthest along the plane's normal.
        const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(Vec3(p), far) + p.w < 0.f) return false;
    }
    return true;
}

} // namespace tg
