/*
 * Builds triangle meshes on the CPU, from basic solids up to terrain, trees, rocks and grass. The
 * solids write vertices and indices themselves or through addQuad; rods and trees are put together
 * from them with append, which adds a transformed copy. Closed solids are wound counter-clockwise
 * seen from outside. Where shapes vary, the variation comes from a hash of whole numbers, so the
 * same arguments give the same mesh.
 */
#include "app/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

/// A repeatable value in [0, 1) for integer coordinates: shapes vary without a random source.
float hash01(int a, int b, int seed) {
    std::uint32_t h = std::uint32_t(a) * 73856093u ^ std::uint32_t(b) * 19349663u ^ std::uint32_t(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits are kept because a float holds that many exactly, so the result cannot round
    // up to 1.
    return float(h & 0xffffffu) / float(0x1000000);
}

// Alpha stays as it was; only the colour is made lighter or darker, and it may pass 1.
Vec4 scaled(const Vec4& c, float k) { return Vec4(Vec3(c) * k, c.a); }

/// The unit normal of a triangle from its winding; straight up for a sliver with no area.
Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : Vec3(0, 1, 0);
}

bool hasArea(const Vec3& a, const Vec3& b, const Vec3& c) { return glm::length(glm::cross(b - a, c - a)) > 1e-12f; }

float ramp(float v, float from, float to) {
    // An empty or reversed range becomes a hard step at `from` instead of a division by zero.
    // Otherwise a range of 10 to 30 gives 0.25 at 15.
    if (to <= from) return v >= from ? 1.f : 0.f;
    return std::clamp((v - from) / (to - from), 0.f, 1.f);
}

} // namespace

Mesh::Bounds Mesh::bounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    // Starting from a real vertex rather than from zero keeps the origin out of the box of a mesh
    // that lies away from it.
    b.min = b.max = vertices.front().position;
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// The three corners are new vertices, never shared with a neighbour, so the face keeps its own
// normal and shades flat.
void Mesh::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color) {
    const Vec3 n = faceNormal(a, b, c);
    const auto base = std::uint32_t(vertices.size());
    for (const Vec3* p : {&a, &b, &c}) vertices.push_back({*p, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The corners go round the edge in order and are split along a to c. The normal comes from a, b
// and c alone, so d should lie in their plane.
void Mesh::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color) {
    const Vec3 n = faceNormal(a, b, c);
    const auto base = std::uint32_t(vertices.size());
    for (const Vec3* p : {&a, &b, &c, &d}) vertices.push_back({*p, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::append(const Mesh& other, const Mat4& transform) {
    const auto base = std::uint32_t(vertices.size());
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling,
    // such as the flattened crown in tree; the transform must therefore be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : other.vertices) {
        v.position = Vec3(transform * Vec4(v.position, 1.f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void Mesh::paint(const Vec4& color) {
    for (Vertex& v : vertices) v.color = color;
}

// Rebuilds the mesh with three vertices of its own for each triangle, in index order, coloured by
// the triangle's first corner. Texture coordinates are not carried over. Afterwards vertices 3k to
// 3k + 2 are one face, which rock relies on.
void Mesh::makeFlat() {
    Mesh flat;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vec3& b = vertices[indices[i + 1]].position;
        const Vec3& c = vertices[indices[i + 2]].position;
        // The poles of a sphere hold slivers with no area and so no face to light.
        if (hasArea(a.position, b, c)) flat.addTriangle(a.position, b, c, a.color);
    }
    *this = std::move(flat);
}

Mesh Mesh::box(const Vec3& size, const Vec4& color) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            const Vec3 n = axes[axis] * sign;
            const Vec3 u = axes[(axis + 1) % 3];
            const Vec3 v = glm::cross(n, u);  // u x v = n: corners below go counter-clockwise
            // For a size of 2, 4, 6 the +X face has its centre at x = 1, du is 2 along Y and dv is
            // 3 along Z.
            const Vec3 c = n * h, du = u * h, dv = v * h;
            m.addQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, color);
        }
    return m;
}

Mesh Mesh::cylinder(float radius, float height, int segments, const Vec4& color) {
    // Equal radii make the slope 0, so the side normals come out level.
    return cone(radius, height, segments, color, radius);
}

Mesh Mesh::cone(float radius, float height, int segments, const Vec4& color, float topRadius) {
    Mesh m;
    segments = std::max(segments, 3);
    // The upward part of the side normal: with radius 1, top radius 0 and height 2 it is 0.5, and
    // (1, 0.5) is at right angles to the side's line (-1, 2). The height must not be 0.
    const float slope = (radius - topRadius) / height;
    // One column more than there are segments: the last repeats the first, so the quads below need
    // no wrapping. Even vertices are on the bottom rim and odd ones on the top.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.f * kPi * float(i) / float(segments);
        const Vec3 dir(std::cos(a), 0.f, std::sin(a));
        const Vec3 n = glm::normalize(Vec3(dir.x, slope, dir.z));
        m.vertices.push_back({dir * radius, n, color});
        m.vertices.push_back({dir * topRadius + Vec3(0, height, 0), n, color});
    }
    for (int i = 0; i < segments; ++i) {
        const auto b = std::uint32_t(2 * i);
        // Angle grows from +X toward +Z, which seen from outside runs clockwise: wind back.
        m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    // The caps have rim vertices of their own, as their normals point straight up or down and
    // sharing the side's would round the edge. An end without radius is a point and needs no cap.
    auto cap = [&](float y, float r, bool up) {
        if (r <= 0.f) return;
        const auto centre = std::uint32_t(m.vertices.size());
        const Vec3 n(0, up ? 1.f : -1.f, 0);
        m.vertices.push_back({Vec3(0, y, 0), n, color});
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.f * kPi * float(i) / float(segments);
            m.vertices.push_back({Vec3(std::cos(a) * r, y, std::sin(a) * r), n, color});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = centre + 1 + std::uint32_t(i), b = a + 1;
            if (up)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    };
    cap(0.f, radius, false);
    cap(height, topRadius, true);
    return m;
}

Mesh Mesh::rod(const Vec3& a, const Vec3& b, float r0, float r1, const Vec4& color, int segments) {
    Mesh out;
    const Vec3 d = b - a;
    const float length = glm::length(d);
    // Ends that coincide give no direction to turn the cone to, so the rod is empty.
    if (length < 1e-6f) return out;
    // The cone stands on the origin along +Y, so it is turned first and then moved to `a`; r0 ends
    // up at `a` and r1 at `b`.
    out.append(cone(r0, length, segments, color, r1),
               glm::translate(Mat4(1.f), a) * glm::toMat4(glm::rotation(Vec3(0, 1, 0), d / length)));
    return out;
}

Mesh Mesh::sphere(float radius, int segments, int rings, const Vec4& color) {
    Mesh m;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * float(r) / float(rings);
        // Exact poles: sin(pi) in float is not quite 0.
        const float ring = (r == 0 || r == rings) ? 0.f : std::sin(theta);
        const float up = r == 0 ? 1.f : (r == rings ? -1.f : std::cos(theta));
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.f * kPi * float(s) / float(segments);
            const Vec3 n(ring * std::cos(phi), up, ring * std::sin(phi));
            m.vertices.push_back({n * radius, n, color});
        }
    }
    // Each ring holds segments + 1 vertices, the last on the same spot as the first, so the vertex
    // right below `a` is a + row. With 8 segments and 5 rings that makes 54 vertices and 64
    // triangles.
    const auto row = std::uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = std::uint32_t(r) * row + std::uint32_t(s), b = a + row;
            // At a pole one of the two triangles of the quad has no area: leave it out.
            if (r > 0) m.indices.insert(m.indices.end(), {a, a + 1, b + 1});
            if (r < rings - 1) m.indices.insert(m.indices.end(), {a, b + 1, b});
        }
    return m;
}

Mesh Mesh::heightfield(const Vec2& origin, int cellsX, int cellsZ, float cellSize,
                       const std::function<float(float, float)>& height, const TerrainColors& colors) {
    Mesh m;
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    const float d = cellSize * 0.5f;
    for (int iz = 0; iz <= cellsZ; ++iz)
        for (int ix = 0; ix <= cellsX; ++ix) {
            const float x = origin.x + float(ix) * cellSize, z = origin.y + float(iz) * cellSize;
            const float y = height(x, z);
            // Slopes are read from the height function half a cell to each side, not from
            // neighbouring vertices, so edge vertices get a true normal too; the function must
            // answer slightly beyond the grid. With cells of 2 and ground rising 1 per unit of x
            // this is (-2, 2, 0), which normalises to (-0.71, 0.71, 0).
            const Vec3 n = glm::normalize(Vec3(height(x - d, z) - height(x + d, z), 2.f * d, height(x, z - d) - height(x, z + d)));
            // Order matters: the height colour is laid first, steep ground covers it, and snow
            // goes over both, thinned by n.y so that it holds less on slopes.
            Vec4 c = glm::mix(colors.low, colors.high, ramp(y, colors.highFrom, colors.highTo));
            c = glm::mix(c, colors.steep, ramp(1.f - n.y, colors.steepFrom, colors.steepTo));
            c = glm::mix(c, colors.snow, ramp(y, colors.snowFrom, colors.snowTo) * n.y);
            // The hash is spread to -1..1, so a speckle of 0.1 and a hash of 0.75 brighten by 5%.
            // It is keyed by grid index, not by world position.
            c = scaled(c, 1.f + colors.speckle * (2.f * hash01(ix, iz, 7) - 1.f));
            m.vertices.push_back({Vec3(x, y, z), n, c});
        }
    const auto row = std::uint32_t(cellsX + 1);
    for (int iz = 0; iz < cellsZ; ++iz)
        for (int ix = 0; ix < cellsX; ++ix) {
            const std::uint32_t a = std::uint32_t(iz) * row + std::uint32_t(ix), b = a + row;
            // Seen from above, +Z then +X is counter-clockwise.
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return m;
}

Mesh Mesh::tree(float height, int variant) {
    Mesh m;
    const float shade = 0.85f + 0.3f * hash01(variant, 1, 3);
    const Vec4 bark = scaled({0.36f, 0.26f, 0.17f, 1.f}, shade);
    // The remainder of a negative number can be negative in C++, so 3 is added and the remainder
    // taken again: variant -1 gives 2, the savanna tree.
    switch (((variant % 3) + 3) % 3) {
    case 0: {  // conifer: three stacked cones
        const Vec4 needles = scaled({0.13f, 0.30f, 0.15f, 1.f}, shade);
        m.append(cylinder(0.035f * height, 0.35f * height, 7, bark));
        for (int i = 0; i < 3; ++i) {
            // At height 10 the cones start at 2.2, 4.5 and 6.8 and are 3.2 tall, so each overlaps
            // the next by 0.9 and the last one ends exactly at 10.
            const float base = (0.22f + 0.23f * float(i)) * height;
            const float r = (0.3f - 0.07f * float(i)) * height;
            Mesh layer = cone(r, 0.32f * height, 9, scaled(needles, 1.f + 0.08f * float(i)));
            m.append(layer, glm::translate(Mat4(1.f), Vec3(0, base, 0)));
        }
        break;
    }
    case 1: {  // broadleaf: a trunk and a lumpy round crown
        const Vec4 leaves = scaled({0.22f, 0.40f, 0.16f, 1.f}, shade);
        m.append(cylinder(0.05f * height, 0.55f * height, 7, bark));
        // Centres as fractions of the height. The last lump, at 0.82 with a radius of 0.18, brings
        // the crown to the full height.
        const Vec3 lumps[] = {{0, 0.68f, 0}, {0.16f, 0.6f, 0.08f}, {-0.12f, 0.62f, -0.12f}, {0.02f, 0.82f, -0.05f}};
        for (int i = 0; i < 4; ++i) {
            Mesh lump = sphere((0.27f - 0.03f * float(i)) * height, 9, 6, scaled(leaves, 0.9f + 0.07f * float(i)));
            m.append(lump, glm::translate(Mat4(1.f), lumps[i] * height));
        }
        break;
    }
    default: {  // savanna: a thin leaning trunk under a wide flat crown
        const Vec4 leaves = scaled({0.33f, 0.40f, 0.17f, 1.f}, shade);
        m.append(cylinder(0.03f * height, 0.8f * height, 6, bark),
                 glm::rotate(Mat4(1.f), 0.08f, Vec3(0, 0, 1)));
        Mesh crown = sphere(0.45f * height, 10, 6, leaves);
        // The crown is squashed about its own centre before it is moved. The lean carries the
        // trunk's top about 0.064 of the height toward -X, and the shift of 0.06 keeps the crown
        // over it.
        m.append(crown, glm::scale(glm::translate(Mat4(1.f), Vec3(-0.06f * height, 0.82f * height, 0)), Vec3(1.f, 0.22f, 1.f)));
        break;
    }
    }
    return m;
}

Mesh Mesh::rock(float size, int variant) {
    Mesh m = sphere(0.5f * size, 8, 5, {0.5f, 0.49f, 0.46f, 1.f});
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        Vertex& v = m.vertices[i];
        // Seam vertices share a position, so the bump is keyed by where the vertex is.
        const int kx = int(std::lround(v.position.x * 100.f)), kz = int(std::lround(v.position.z * 100.f));
        // The bump lies between 0.75 and 1.2 and scales the vertex away from the centre. Rounding
        // to hundredths gives vertices at the same place the same key, so the seam does not open.
        const float bump = 0.75f + 0.45f * hash01(kx * 31 + int(std::lround(v.position.y * 100.f)), kz, variant);
        v.position *= Vec3(bump, 0.62f * bump, bump);
        // Lifts the rock but leaves its base sunk: at size 1 and a bump of 1 the lowest point is
        // -0.31 + 0.1 = -0.21.
        v.position.y += 0.1f * size;
    }
    m.makeFlat();
    // Steps by whole faces, so each gets a single tone; this works only after makeFlat has given
    // every face its own three vertices.
    for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
        const float tone = 0.85f + 0.25f * hash01(int(i), variant, 11);
        for (std::size_t k = i; k < i + 3; ++k) m.vertices[k].color = scaled(m.vertices[k].color, tone);
    }
    return m;
}

Mesh Mesh::grassClump(float height, int variant) {
    Mesh m;
    const int blades = 7;
    const Vec4 root{0.20f, 0.30f, 0.10f, 1.f}, tipBase{0.52f, 0.58f, 0.26f, 1.f};
    for (int i = 0; i < blades; ++i) {
        // Each blade has its own seventh of the circle and the hash only moves it within that
        // slice, so blades spread all round instead of bunching.
        const float a = 2.f * kPi * (float(i) + hash01(i, variant, 5)) / float(blades);
        const Vec3 out(std::cos(a), 0, std::sin(a)), side(-out.z, 0, out.x);
        const float h = height * (0.6f + 0.5f * hash01(i, variant, 9));
        const float w = 0.03f * height + 0.01f;
        const Vec3 base = out * (0.05f * height);
        const Vec3 tip = base + out * (0.35f * h) + Vec3(0, h, 0);
        const Vec4 tipColor = scaled(tipBase, 0.85f + 0.3f * hash01(i, variant, 13));
        // Both faces, lit as if facing up so the tuft shades like the ground it grows from.
        const auto b = std::uint32_t(m.vertices.size());
        const Vec3 up(0, 1, 0);
        m.vertices.push_back({base - side * w, up, root});
        m.vertices.push_back({base + side * w, up, root});
        m.vertices.push_back({tip, up, tipColor});
        // The same three vertices are used in both windings, so a blade shows from either side
        // even when back faces are culled.
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 1});
    }
    return m;
}

// An upright unit square facing +Z, centred on x = 0 with its foot at y = 0, so scaling it keeps
// it standing on the ground. The flag only flips the vertical texture coordinate: when true, the
// foot gets 1 and the top 0, for images whose first row is the top.
Mesh Mesh::card(bool topRowFirst) {
    Mesh m;
    const float bottom = topRowFirst ? 1.f : 0.f, top = 1.f - bottom;
    m.vertices = {{{-0.5f, 0, 0}, {0, 0, 1}, Vec4(1), {0, bottom}},
                  {{0.5f, 0, 0}, {0, 0, 1}, Vec4(1), {1, bottom}},
                  {{0.5f, 1, 0}, {0, 0, 1}, Vec4(1), {1, top}},
                  {{-0.5f, 1, 0}, {0, 0, 1}, Vec4(1), {0, top}}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

} // namespace tg
