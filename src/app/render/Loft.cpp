/*
 * Turns a list of cross-sections into one closed, smoothly shaded mesh. Build first drops sections
 * that sit on the one before, then works out a frame for each that is left, lays one ring of
 * vertices per section, joins neighbouring rings and domes the ends. The normals come last, summed
 * from the finished triangles. The rings must be laid before the domes, because joining finds a
 * ring's first vertex by its place, section number times sides.
 */
#include "app/render/Loft.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tg {

namespace {

constexpr float kTau = 6.28318530718f;

// The exponent bends a sine or cosine while keeping its sign: 2 gives power 1 and so a plain
// ellipse, while 4 gives a square root, which lifts 0.707 at the diagonal to 0.841 and pushes the
// corner out. The power is taken of the absolute value since a negative base has no real root, and
// the floor of 0.5 keeps the division finite.
float superPower(float c, float exponent) {
    return std::copysign(std::pow(std::abs(c), 2.f / std::max(exponent, 0.5f)), c);
}

/// A frame across the path: right and up, both at right angles to `along`.
void frameFor(const Vec3& along, const Vec3& wantedUp, Vec3& right, Vec3& up) {
    // Takes away the part of the wanted up that runs along the path; this holds only when `along`
    // has unit length.
    up = wantedUp - along * glm::dot(wantedUp, along);
    if (glm::length(up) < 1e-4f) {
        // The wanted up runs along the path: any direction across will do, steadily chosen.
        const Vec3 helper = std::abs(along.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        up = helper - along * glm::dot(helper, along);
    }
    up = glm::normalize(up);
    // With the path along +Z and up +Y, right comes out as +X.
    right = glm::cross(up, along);
}

/// Adds triangle a, b, c wound so that its front faces away from `inside`.
void facingOut(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& inside) {
    const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    // The normal is compared with the way from `inside` to the triangle's middle; if they
    // disagree, swapping b and c turns the face round. Callers therefore need not track winding,
    // only give a point behind the surface.
    if (glm::dot(n, (pa + pb + pc) / 3.f - inside) >= 0.f) m.indices.insert(m.indices.end(), {a, b, c});
    else m.indices.insert(m.indices.end(), {a, c, b});
}

} // namespace

Vec3 Loft::outline(const LoftSection& s, const Vec3& right, const Vec3& up, float angle) {
    const float x = superPower(std::cos(angle), s.squareness) * s.halfWidth;
    const float y = superPower(std::sin(angle), s.squareness) * s.halfHeight;
    return s.centre + right * x + up * y;
}

Mesh Loft::build(std::span<const LoftSection> input, int sides, const Vec4& color, float endBulge) {
    return build(input, sides, [&](float, float, const Vec3&) { return color; }, endBulge);
}

Mesh Loft::build(std::span<const LoftSection> input, int sides, const Paint& paint, float endBulge,
                 std::vector<int>* sectionOf) {
    Mesh m;
    std::vector<LoftSection> s;
    std::vector<int> from;  // the input section each kept one is
    for (std::size_t i = 0; i < input.size(); ++i)
        if (s.empty() || glm::length(input[i].centre - s.back().centre) > 1e-5f) {
            s.push_back(input[i]);
            from.push_back(int(i));
        }
    if (sectionOf) sectionOf->clear();
    // A path needs two distinct centres to have a direction, so anything less gives an empty mesh
    // and an empty `sectionOf`.
    if (s.size() < 2) return m;
    sides = std::max(sides, 3);
    const std::size_t n = s.size();

    // Length along the path, for the paint's `along`.
    std::vector<float> run(n, 0.f);
    for (std::size_t k = 1; k < n; ++k) run[k] = run[k - 1] + glm::length(s[k].centre - s[k - 1].centre);
    const float total = std::max(run.back(), 1e-6f);

    std::vector<Vec3> alongs(n), rights(n), ups(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Inner sections take the direction from the neighbour before to the neighbour after,
        // which halves a bend between them; the two end sections have only one neighbour to go by.
        const Vec3 a = s[std::min(k + 1, n - 1)].centre - s[k == 0 ? 0 : k - 1].centre;
        alongs[k] = glm::length(s[k].facing) > 1e-6f ? glm::normalize(s[k].facing) : glm::normalize(a);
        frameFor(alongs[k], s[k].up, rights[k], ups[k]);
    }
    auto ring = [&](const LoftSection& sec, std::size_t k, float along) {
        const auto first = std::uint32_t(m.vertices.size());
        for (int i = 0; i < sides; ++i) {
            const float angle = kTau * float(i) / float(sides);
            const Vec3 p = outline(sec, rights[k], ups[k], angle);
            m.vertices.push_back({p, Vec3(0, 1, 0), paint(along, angle, p)});
            if (sectionOf) sectionOf->push_back(from[k]);
        }
        return first;
    };
    auto joinRings = [&](std::uint32_t a, std::uint32_t b, const Vec3& inside) {
        const auto count = std::uint32_t(sides);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t j = (i + 1) % count;
            facingOut(m, a + i, a + j, b + j, inside);
            facingOut(m, a + i, b + j, b + i, inside);
        }
    };
    auto cap = [&](std::size_t k, float direction) {
        // A dome over the end: a smaller ring a little out, then the tip.
        LoftSection inner = s[k];
        // With half sizes 0.1 and 0.06 and a bulge of 0.5 the reach is 0.03: the smaller ring sits
        // 0.021 out and the tip 0.03.
        const float reach = endBulge * std::min(s[k].halfWidth, s[k].halfHeight);
        inner.halfWidth *= 0.72f;
        inner.halfHeight *= 0.72f;
        inner.centre += alongs[k] * (direction * reach * 0.7f);
        const float along = direction < 0 ? 0.f : 1.f;
        const std::uint32_t outer = std::uint32_t(k == 0 ? 0 : (n - 1) * std::size_t(sides));
        const std::uint32_t mid = ring(inner, k, along);
        joinRings(outer, mid, s[k].centre - alongs[k] * (direction * reach));
        const Vec3 tip = s[k].centre + alongs[k] * (direction * reach);
        const auto t = std::uint32_t(m.vertices.size());
        m.vertices.push_back({tip, alongs[k] * direction, paint(along, 0.f, tip)});
        if (sectionOf) sectionOf->push_back(from[k]);
        for (std::uint32_t i = 0; i < std::uint32_t(sides); ++i)
            facingOut(m, mid + i, mid + (i + 1) % std::uint32_t(sides), t, s[k].centre);
    };

    for (std::size_t k = 0; k < n; ++k) ring(s[k], k, run[k] / total);
    for (std::size_t k = 0; k + 1 < n; ++k)
        joinRings(std::uint32_t(k * std::size_t(sides)), std::uint32_t((k + 1) * std::size_t(sides)),
                  (s[k].centre + s[k + 1].centre) * 0.5f);
    // A negative bulge leaves both ends open.
    if (endBulge >= 0.f) {
        cap(0, -1.f);
        cap(n - 1, 1.f);
    }

    // Smooth normals: the area-weighted faces round each point.
    for (Vertex& v : m.vertices) v.normal = Vec3(0);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        // The cross product is twice the face's area long, so adding it unnormalised gives larger
        // faces more weight. Domes share the end rings with the body, so the shading runs on over
        // the edge.
        const Vec3 f = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += f;
        b.normal += f;
        c.normal += f;
    }
    for (Vertex& v : m.vertices) v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : Vec3(0, 1, 0);
    return m;
}

} // namespace tg
