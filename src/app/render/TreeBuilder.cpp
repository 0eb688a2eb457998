#include "app/render/TreeBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Stream {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (1.f / 16777216.f);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

/// A tapered limb from `a` to `b`, radius r0 to r1, `sides` around, bark uv wrapping it.
void limb(Mesh& m, const Vec3& a, const Vec3& b, float r0, float r1, int sides, const Vec4& color) {
    const Vec3 axis = b - a;
    const float len = glm::length(axis);
    if (len < 1e-5f) return;
    const Vec3 dir = axis / len;
    const Vec3 helper = std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = glm::normalize(glm::cross(helper, dir)), w = glm::cross(dir, u);
    const auto base = std::uint32_t(m.vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float t = 2.f * kPi * float(i) / float(sides);
        const Vec3 n = u * std::cos(t) + w * std::sin(t);
        m.vertices.push_back({a + n * r0, n, color, {float(i) / float(sides), 0.f}});
        m.vertices.push_back({b + n * r1, n, color, {float(i) / float(sides), len * 6.f}});
    }
    for (int i = 0; i < sides; ++i) {
        const std::uint32_t k = base + std::uint32_t(i) * 2;
        // Counter-clockwise seen from outside.
        m.indices.insert(m.indices.end(), {k, k + 3, k + 1, k, k + 2, k + 3});
    }
}

/// A leaf card centred on `at`, spanning `right` and `up` (half sizes), its normal bent toward
/// `out` (from the crown's middle), shaded `color`.
void leafCard(Mesh& m, const Vec3& at, const Vec3& right, const Vec3& up, const Vec3& out, const Vec4& color) {
    const auto base = std::uint32_t(m.vertices.size());
    const Vec3 n = glm::normalize(out);
    const Vec3 corners[4] = {at - right - up, at + right - up, at + right + up, at - right + up};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        // Each corner's normal leans further out, so a crown shades round, not card by card.
        const Vec3 cn = glm::normalize(n * 1.5f + glm::normalize(corners[i] - at) * 0.5f);
        m.vertices.push_back({corners[i], cn, color, uvs[i]});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Vec4 shade(const Vec4& c, float k) { return Vec4(glm::min(Vec3(c) * k, Vec3(1.f)), c.a); }

void conifer(TreeMeshes& t, Stream& r, const Vec4& leaves, const Vec4& bark) {
    limb(t.trunk, {0, -0.02f, 0}, {0, 0.97f, 0}, 0.024f, 0.004f, 7, bark);
    t.crownLow = 0.14f;
    const int tiers = 9;
    for (int k = 0; k < tiers; ++k) {
        const float h = 0.16f + 0.8f * float(k) / float(tiers - 1);
        const float reach = 0.33f * (1.f - float(k) / float(tiers)) + 0.04f;
        const int branches = k == tiers - 1 ? 3 : 5;
        const float turn = r.range(0, 2.f * kPi);
        for (int b = 0; b < branches; ++b) {
            const float a = turn + 2.f * kPi * float(b) / float(branches) + r.range(-0.25f, 0.25f);
            const Vec3 out(std::cos(a), 0, std::sin(a));
            const Vec3 tip = Vec3(0, h - reach * 0.35f, 0) + out * reach;
            if (k < 5) limb(t.trunk, {0, h, 0}, tip, 0.006f, 0.002f, 3, shade(bark, 0.9f));
            // The spray droops along the branch: a card lying along it, tilted down at its tip.
            const Vec3 mid = Vec3(0, h, 0) + (tip - Vec3(0, h, 0)) * 0.55f;
            const Vec3 along = glm::normalize(tip - Vec3(0, h, 0)) * (reach * 0.6f);
            const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), out)) * (reach * 0.42f + 0.03f);
            const Vec4 c = shade(leaves, r.range(0.8f, 1.1f) * (0.8f + 0.3f * float(k) / float(tiers)));
            leafCard(t.crown, mid, along, side + Vec3(0, 0.03f, 0), out + Vec3(0, 0.6f, 0), c);
            // A second, upright card across it fills the silhouette seen from the side.
            leafCard(t.crown, mid, along, Vec3(0, reach * 0.3f + 0.025f, 0), out, shade(c, 0.92f));
        }
    }
    leafCard(t.crown, {0, 0.96f, 0}, {0.05f, 0, 0}, {0, 0.06f, 0}, {0, 1, 0.3f}, leaves);
    leafCard(t.crown, {0, 0.96f, 0}, {0, 0, 0.05f}, {0, 0.06f, 0}, {0.3f, 1, 0}, leaves);
    t.crownHigh = 1.02f;
}

void broadleaf(TreeMeshes& t, Stream& r, const Vec4& leaves, const Vec4& bark) {
    limb(t.trunk, {0, -0.02f, 0}, {0, 0.45f, 0}, 0.045f, 0.03f, 8, bark);
    const Vec3 centre(0, 0.66f, 0);
    // Main limbs fork from the top of the trunk toward the crown's edge.
    for (int i = 0; i < 4; ++i) {
        const float a = 2.f * kPi * float(i) / 4.f + r.range(-0.3f, 0.3f);
        const Vec3 tip = centre + Vec3(std::cos(a) * 0.2f, r.range(0.0f, 0.15f), std::sin(a) * 0.2f);
        limb(t.trunk, {0, 0.43f, 0}, tip, 0.022f, 0.006f, 5, bark);
    }
    t.crownLow = 0.42f;
    for (int i = 0; i < 46; ++i) {
        // Cards over an egg-shaped crown, each facing out from the middle.
        const float a = r.range(0, 2.f * kPi), y = r.range(-0.75f, 0.95f);
        const float rad = std::sqrt(std::max(0.f, 1.f - y * y)) * r.range(0.75f, 1.f);
        const Vec3 out(std::cos(a) * rad, y, std::sin(a) * rad);
        const Vec3 at = centre + Vec3(out.x * 0.28f, out.y * 0.25f, out.z * 0.28f);
        const Vec3 tangent = glm::normalize(glm::cross(glm::length(out) > 0.1f ? out : Vec3(0, 1, 0), Vec3(0.3f, 1, 0.2f)));
        const Vec3 bi = glm::normalize(glm::cross(out, tangent));
        const float s = r.range(0.09f, 0.13f);
        const Vec4 c = shade(leaves, r.range(0.82f, 1.08f) * (0.85f + 0.2f * (y + 1.f) * 0.5f));
        leafCard(t.crown, at, tangent * s, bi * s, out, c);
    }
    t.crownHigh = 0.95f;
}

void umbrella(TreeMeshes& t, Stream& r, const Vec4& leaves, const Vec4& bark) {
    // A leaning trunk that splits low into limbs spreading up and out to a flat crown.
    const Vec3 fork(0.03f, 0.38f, 0.f);
    limb(t.trunk, {0, -0.02f, 0}, fork, 0.03f, 0.022f, 7, bark);
    const int limbs = 4;
    Vec3 tips[limbs];
    for (int i = 0; i < limbs; ++i) {
        const float a = 2.f * kPi * float(i) / float(limbs) + r.range(-0.4f, 0.4f);
        tips[i] = Vec3(std::cos(a) * r.range(0.18f, 0.3f), r.range(0.74f, 0.82f), std::sin(a) * r.range(0.18f, 0.3f));
        const Vec3 bend = fork + (tips[i] - fork) * 0.5f + Vec3(0, 0.05f, 0);
        limb(t.trunk, fork, bend, 0.018f, 0.012f, 5, bark);
        limb(t.trunk, bend, tips[i], 0.012f, 0.005f, 4, bark);
    }
    t.crownLow = 0.68f;
    // Two layers of nearly flat leaf cards over the limb tips: a wide, thin umbrella.
    for (int i = 0; i < 44; ++i) {
        const Vec3& near = tips[i % limbs];
        const float a = r.range(0, 2.f * kPi), d = std::sqrt(r.next()) * 0.2f;
        Vec3 at = near * Vec3(0.8f, 1.f, 0.8f) + Vec3(std::cos(a) * d, r.range(0.0f, 0.07f), std::sin(a) * d);
        at.y = std::min(at.y, 0.9f);
        const float s = r.range(0.1f, 0.15f);
        const float turn = r.range(0, kPi);
        const Vec3 right(std::cos(turn) * s, r.range(-0.02f, 0.02f), std::sin(turn) * s);
        const Vec3 fwd(-std::sin(turn) * s, r.range(-0.03f, 0.03f), std::cos(turn) * s);
        const Vec3 out = glm::normalize(Vec3(at.x, 0.25f, at.z) * Vec3(1, 4, 1));
        const Vec4 c = shade(leaves, r.range(0.8f, 1.1f) * (at.y > 0.8f ? 1.08f : 0.9f));
        leafCard(t.crown, at, right, fwd, out + Vec3(0, 0.8f, 0), c);
    }
    t.crownHigh = 0.92f;
}

} // namespace

TreeBuilder::Shape TreeBuilder::shapeOf(int variant) { return Shape(((variant % 3) + 3) % 3); }

TreeMeshes TreeBuilder::build(int variant, const Vec4& leaves, const Vec4& bark) {
    TreeMeshes t;
    Stream r{std::uint32_t(variant) * 2654435761u + 17u};
    switch (shapeOf(variant)) {
    case Shape::Conifer: conifer(t, r, leaves, bark); break;
    case Shape::Broadleaf: broadleaf(t, r, leaves, bark); break;
    case Shape::Umbrella: umbrella(t, r, leaves, bark); break;
    }
    return t;
}

} // namespace tg
