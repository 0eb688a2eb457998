#include "app/render/ModelMeshes.h"

#include "app/render/RifleModel.h"

#include "platform/Terrain.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.f), p); }
Mat4 at(const Vec3& p, float yawRadians) { return glm::rotate(at(p), yawRadians, Vec3(0, 1, 0)); }
Vec4 shade(const Vec4& c, float k) { return Vec4(glm::min(Vec3(c) * k, Vec3(1.f)), c.a); }

float hash01(int a, int b, int seed) {
    std::uint32_t h = std::uint32_t(a) * 73856093u ^ std::uint32_t(b) * 19349663u ^ std::uint32_t(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffffu) / float(0x1000000);
}

float ramp(float v, float from, float to) {
    if (to <= from) return v >= from ? 1.f : 0.f;
    return std::clamp((v - from) / (to - from), 0.f, 1.f);
}

/// A unit-height tree (crown about 0.6 across) with its foliage in `leaves`.
Mesh tree(int variant, const Vec4& leaves) {
    Mesh m;
    const Vec4 bark{0.33f, 0.24f, 0.16f, 1.f};
    switch (((variant % 3) + 3) % 3) {
    case 0: {  // conifer: stacked cones
        m.append(Mesh::cylinder(0.03f, 0.3f, 6, bark));
        for (int i = 0; i < 4; ++i) {
            const float base = 0.18f + 0.19f * float(i);
            const float r = 0.3f - 0.06f * float(i);
            m.append(Mesh::cone(r, 0.3f, 9, shade(leaves, 0.8f + 0.09f * float(i))), at({0, base, 0}, 0.4f * float(i)));
        }
        break;
    }
    case 1: {  // broadleaf: a trunk with two limbs under a lumpy crown
        m.append(Mesh::cone(0.045f, 0.55f, 7, bark, 0.03f));
        m.append(Mesh::cone(0.02f, 0.25f, 5, bark, 0.012f),
                 at({0, 0.4f, 0}) * glm::rotate(Mat4(1.f), 0.6f, Vec3(0, 0, 1)));
        const Vec3 lumps[] = {{0, 0.66f, 0}, {0.15f, 0.58f, 0.07f}, {-0.12f, 0.6f, -0.1f}, {0.03f, 0.8f, -0.04f},
                              {-0.05f, 0.55f, 0.14f}};
        for (int i = 0; i < 5; ++i) {
            Mesh lump = Mesh::sphere(0.2f - 0.015f * float(i), 8, 5, shade(leaves, 0.82f + 0.07f * float(i)));
            lump.makeFlat();
            m.append(lump, at(lumps[i]));
        }
        break;
    }
    default: {  // savanna: a thin leaning trunk under a wide flat crown
        m.append(Mesh::cylinder(0.025f, 0.78f, 6, bark), glm::rotate(Mat4(1.f), 0.1f, Vec3(0, 0, 1)));
        Mesh crown = Mesh::sphere(0.3f, 10, 6, leaves);
        crown.makeFlat();
        m.append(crown, glm::scale(at({-0.07f, 0.8f, 0}), Vec3(1.f, 0.25f, 1.f)));
        Mesh top = Mesh::sphere(0.18f, 8, 5, shade(leaves, 1.12f));
        top.makeFlat();
        m.append(top, glm::scale(at({0.02f, 0.87f, 0.05f}), Vec3(1.f, 0.3f, 1.f)));
        break;
    }
    }
    return m;
}

/// A unit rock in `color`: the stone builder's shape, its tones kept.
Mesh rock(int variant, const Vec4& color) {
    Mesh m = Mesh::rock(1.f, variant);
    for (Vertex& v : m.vertices) v.color = Vec4(Vec3(v.color) / 0.5f * Vec3(color), color.a);
    return m;
}

/// Tufts over a unit footprint, their tips in `color`.
Mesh grass(int variant, const Vec4& color) {
    Mesh m;
    const int tufts = 5;
    for (int i = 0; i < tufts; ++i) {
        Mesh tuft = Mesh::grassClump(0.8f + 0.4f * hash01(i, variant, 3), variant * 7 + i);
        const Vec4 tip = shade(color, 0.85f + 0.3f * hash01(i, variant, 4));
        for (Vertex& v : tuft.vertices)
            v.color = v.position.y > 0.05f ? tip : shade(color, 0.45f);
        const float a = 2.f * kPi * hash01(i, variant, 5), r = 0.38f * std::sqrt(hash01(i, variant, 6));
        m.append(tuft, at({std::cos(a) * r, 0, std::sin(a) * r}, a));
    }
    return m;
}

/// An open safari jeep, about 4 m long, facing +Z, standing on y = 0. It is kept low in front
/// of its middle (the windscreen folded onto the bonnet), where a gunner stands and looks out.
Mesh jeep(const Vec4& color) {
    Mesh m;
    const Vec4 body = color, dark = shade(color, 0.6f), tyre{0.08f, 0.08f, 0.08f, 1.f}, metal{0.25f, 0.25f, 0.27f, 1.f};
    const Mat4 axle = glm::rotate(Mat4(1.f), kPi / 2, Vec3(0, 0, 1));  // a +Y rod laid across
    m.append(Mesh::box({1.8f, 0.6f, 4.0f}, body), at({0, 0.75f, 0}));                   // tub
    m.append(Mesh::box({1.7f, 0.18f, 1.3f}, shade(body, 1.08f)), at({0, 1.12f, 1.35f}));  // bonnet
    m.append(Mesh::box({1.5f, 0.25f, 0.06f}, {0.12f, 0.12f, 0.12f, 1.f}), at({0, 0.8f, 2.02f}));  // grille
    m.append(Mesh::box({1.9f, 0.12f, 0.2f}, metal), at({0, 0.5f, 2.08f}));               // bumper
    m.append(Mesh::box({1.6f, 0.05f, 0.45f}, shade(body, 0.9f)), at({0, 1.235f, 0.72f}));  // windscreen, folded
    m.append(Mesh::box({1.76f, 0.06f, 0.06f}, metal), at({0, 2.0f, -1.0f}));             // roll bar
    for (float side : {-1.f, 1.f}) {
        m.append(Mesh::box({0.12f, 0.1f, 0.04f}, {1.f, 0.95f, 0.8f, 1.f}), at({side * 0.6f, 0.95f, 2.03f}));  // lamps
        m.append(Mesh::box({0.06f, 0.95f, 0.06f}, metal), at({side * 0.85f, 1.5f, -1.0f}));  // roll bar posts
        m.append(Mesh::box({0.55f, 0.3f, 0.5f}, dark), at({side * 0.5f, 1.2f, 0.05f}));      // seats
        m.append(Mesh::box({0.55f, 0.3f, 0.5f}, dark), at({side * 0.5f, 1.2f, -1.5f}));
        m.append(Mesh::box({0.25f, 0.08f, 1.1f}, shade(body, 0.85f)), at({side * 0.9f, 0.55f, 1.35f}));  // wings
        m.append(Mesh::box({0.25f, 0.08f, 1.1f}, shade(body, 0.85f)), at({side * 0.9f, 0.55f, -1.35f}));
        for (float z : {-1.35f, 1.35f}) {
            m.append(Mesh::cylinder(0.4f, 0.3f, 12, tyre), at({side * 0.85f, 0.4f, z}) * axle * at({0, -0.15f, 0}));
            m.append(Mesh::cylinder(0.2f, 0.32f, 8, metal), at({side * 0.85f, 0.4f, z}) * axle * at({0, -0.16f, 0}));
        }
    }
    m.append(Mesh::cylinder(0.38f, 0.25f, 12, tyre),
             at({0, 0.95f, -2.0f}) * glm::rotate(Mat4(1.f), kPi / 2, Vec3(1, 0, 0)) * at({0, -0.25f, 0}));  // spare
    return m;
}

/// A gate frame of `size` (width, height, depth): two posts and a beam across the top.
Mesh gate(const Vec3& size, const Vec4& color) {
    Mesh m;
    const float post = std::max(0.25f, size.z);
    for (float side : {-1.f, 1.f})
        m.append(Mesh::box({post, size.y, post}, color), at({side * (size.x - post) * 0.5f, size.y * 0.5f, 0}));
    m.append(Mesh::box({size.x, post * 0.8f, post * 0.9f}, shade(color, 0.9f)), at({0, size.y - post * 0.4f, 0}));
    return m;
}

/// Falling snow: small two-sided flakes spread through a box of `size` resting on y = 0,
/// centred across; the renderer slides it down and wraps it, so one box makes endless snow.
Mesh snow(const Vec3& size, const Vec4& color) {
    Mesh m;
    const int flakes = int(std::clamp(size.x * size.z * size.y / 30.f, 200.f, 6000.f));
    for (int i = 0; i < flakes; ++i) {
        const Vec3 p((hash01(i, 1, 17) - 0.5f) * size.x, hash01(i, 2, 17) * size.y, (hash01(i, 3, 17) - 0.5f) * size.z);
        const float s = 0.03f + 0.03f * hash01(i, 4, 17);
        const float a = kPi * hash01(i, 5, 17);
        const Vec3 u(std::cos(a) * s, 0, std::sin(a) * s), v(0, s, 0);
        m.addQuad(p - u - v, p + u - v, p + u + v, p - u + v, color);
        m.addQuad(p - u - v, p - u + v, p + u + v, p + u - v, color);
    }
    return m;
}

/// A pool of blood on the ground under a dead body: a flat blot a unit across with a ragged
/// rim and a few drops round it, darker where it is deep.
Mesh pool(const Vec4& color) {
    Mesh m;
    auto blot = [&](const Vec2& centre, float radius, int seed) {
        const auto middle = std::uint32_t(m.vertices.size());
        m.vertices.push_back({Vec3(centre.x, 0.006f, centre.y), Vec3(0, 1, 0), shade(color, 0.7f)});
        const int rim = 20;
        for (int i = 0; i < rim; ++i) {
            const float a = 2.f * kPi * float(i) / float(rim);
            const float r = radius * (0.72f + 0.28f * hash01(i, seed, 23));
            m.vertices.push_back({Vec3(centre.x + std::cos(a) * r, 0.004f, centre.y + std::sin(a) * r), Vec3(0, 1, 0), color});
        }
        for (int i = 0; i < rim; ++i) {
            const std::uint32_t a = middle + 1 + std::uint32_t(i), b = middle + 1 + std::uint32_t((i + 1) % rim);
            m.indices.insert(m.indices.end(), {middle, b, a});  // counter-clockwise seen from above
        }
    };
    blot(Vec2(0), 0.5f, 1);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.f * kPi * hash01(i, 2, 29), d = 0.5f + 0.2f * hash01(i, 3, 29);
        blot(Vec2(std::cos(a), std::sin(a)) * d, 0.04f + 0.05f * hash01(i, 4, 29), 10 + i);
    }
    return m;
}

/// A star of crossed quads in unit size, seen from every side (muzzle flashes, sparks).
Mesh burst(const Vec4& color) {
    Mesh m;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 u(0), v(0);
        u[axis] = 0.5f;
        v[(axis + 1) % 3] = 0.5f;
        m.addQuad(-u - v, u - v, u + v, -u + v, color);
        m.addQuad(-u - v, -u + v, u + v, u - v, color);
    }
    return m;
}

} // namespace

Mesh buildModelMesh(const ModelRecipe& r) {
    const std::string& k = r.kind;
    if (k == "tree") return tree(r.variant, r.color);
    if (k == "rock") return rock(r.variant, r.color);
    if (k == "grass") return grass(r.variant, r.color);
    if (k == "rifle") return RifleModel::merged(r.variant, r.color);
    if (k == "jeep") return jeep(r.color);
    if (k == "gate") return gate(r.size, r.color);
    if (k == "snow") return snow(r.size, r.color);
    if (k == "flash" || k == "spark") return burst(r.color);
    if (k == "pool") return pool(r.color);
    if (k == "sphere" || k == "ball") return Mesh::sphere(0.5f, 12, 8, r.color);
    return Mesh::box(Vec3(1.f), r.color);
}

TerrainColors terrainColorsFor(const Terrain& t) {
    TerrainColors c;
    const float lo = t.minHeight(), hi = t.maxHeight(), range = std::max(hi - lo, 1.f);
    c.highFrom = lo + 0.45f * range;
    c.highTo = lo + 1.1f * range;
    return c;
}

namespace {

/// The colour of grid sample (x, z) by height, slope and water, with patches and a speckle.
Vec4 groundColor(const Terrain& t, const TerrainColors& colors, int x, int z) {
    const float dx = t.cellSizeX(), dz = t.cellSizeZ();
    const float baseY = t.object().position().y;
    const bool hasWater = t.waterLevel > -999.f;
    const float water = t.waterLevel - baseY;  // heights here are above the object
    const Vec4 sand{0.62f, 0.57f, 0.42f, 1.f}, mud{0.3f, 0.27f, 0.2f, 1.f};
    const float y = t.sample(x, z);
    const Vec3 normal = glm::normalize(Vec3((t.sample(x - 1, z) - t.sample(x + 1, z)) / (2.f * dx), 1.f,
                                            (t.sample(x, z - 1) - t.sample(x, z + 1)) / (2.f * dz)));
    const float worldY = y + baseY;
    Vec4 col = glm::mix(colors.low, colors.high, ramp(worldY, colors.highFrom, colors.highTo));
    col = glm::mix(col, colors.steep, ramp(1.f - normal.y, colors.steepFrom, colors.steepTo));
    col = glm::mix(col, colors.snow, ramp(worldY, colors.snowFrom, colors.snowTo) * normal.y);
    if (hasWater) {
        col = glm::mix(col, sand, 1.f - ramp(y, water + 0.6f, water + 2.2f));
        col = glm::mix(col, mud, 1.f - ramp(y, water - 1.5f, water + 0.2f));
    }
    // Patches as wide as several cells, then a speckle per sample.
    const float patch = 0.5f * (hash01(x / 5, z / 5, 3) + hash01(x / 3, z / 3, 5));
    return shade(col, 0.9f + 0.2f * patch + colors.speckle * (2.f * hash01(x, z, 7) - 1.f));
}

/// The vertex of grid sample (x, z): position in the terrain object's space, normal from the
/// neighbouring samples, colour from `paint`.
Vertex groundVertex(const Terrain& t, const GroundPaint& paint, int x, int z) {
    const float dx = t.cellSizeX(), dz = t.cellSizeZ();
    const float y = t.sample(x, z);
    const Vec3 normal = glm::normalize(Vec3((t.sample(x - 1, z) - t.sample(x + 1, z)) / (2.f * dx), 1.f,
                                            (t.sample(x, z - 1) - t.sample(x, z + 1)) / (2.f * dz)));
    return {Vec3(float(x) * dx, y, float(z) * dz), normal, paint(x, z)};
}

/// The cells [x0, x1) x [z0, z1) at every `stride`-th sample. Each cell is split along the
/// diagonal from sample (x + 1, z) to (x, z + 1), as collision splits it.
Mesh groundPatch(const Terrain& t, const GroundPaint& paint, int x0, int z0, int x1, int z1, int stride) {
    Mesh m;
    const int nx = (x1 - x0) / stride + 1, nz = (z1 - z0) / stride + 1;
    m.vertices.reserve(std::size_t(nx) * std::size_t(nz));
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) m.vertices.push_back(groundVertex(t, paint, x0 + i * stride, z0 + j * stride));
    m.indices.reserve(std::size_t(nx - 1) * std::size_t(nz - 1) * 6);
    const auto row = std::uint32_t(nx);
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const std::uint32_t a = std::uint32_t(j) * row + std::uint32_t(i);  // (x, z)
            const std::uint32_t b = a + 1;                                      // (x + 1, z)
            const std::uint32_t c = a + row;                                    // (x, z + 1)
            const std::uint32_t d = c + 1;                                      // (x + 1, z + 1)
            // Both triangles share the edge b-c; each winds counter-clockwise seen from above.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

GroundPaint paintWith(const Terrain& t, const TerrainColors& colors) {
    return [&t, &colors](int x, int z) { return groundColor(t, colors, x, z); };
}

} // namespace

Mesh terrainMesh(const Terrain& t, const TerrainColors& colors) {
    const int n = t.samplesPerSide();
    if (n < 2) return {};
    return groundPatch(t, paintWith(t, colors), 0, 0, n - 1, n - 1, 1);
}

std::vector<TerrainPiece> terrainPieces(const Terrain& t, const TerrainColors& colors, int cells, int stride) {
    return terrainPieces(t, paintWith(t, colors), cells, stride);
}

namespace {

/// The top grid of a piece: `across` x `down` samples, every `stride`-th.
struct PieceGrid {
    int stride = 1, across = 0, down = 0;
};

/// The piece of cells [x0, x1) x [z0, z1) at every `stride`-th sample (every one where the
/// stride does not divide it), its grid's vertices first, then the skirt of a coarse piece.
TerrainPiece terrainPiece(const Terrain& t, const GroundPaint& paint, int x0, int z0, int x1, int z1, int stride,
                          PieceGrid& grid) {
    const float skirt = std::max(1.f, 0.5f * float(stride) * std::max(t.cellSizeX(), t.cellSizeZ()));
    // A piece narrower than the stride (the grid's last strip) keeps every sample.
    const int s = ((x1 - x0) % stride == 0 && (z1 - z0) % stride == 0) ? stride : 1;
    const int nx = (x1 - x0) / s + 1, nz = (z1 - z0) / s + 1;
    grid = {s, nx, nz};
    TerrainPiece p;
    p.mesh = groundPatch(t, paint, x0, z0, x1, z1, s);
    // A coarse piece has a skirt hanging from its edges, so no gap shows where it meets a
    // finer one. Fine pieces go without: they are the near ones, and a skirt close to
    // the eye covers much of the screen for the rasteriser to throw away.
    if (s > 1) {
        std::vector<std::uint32_t> edge;
        for (int i = 0; i < nx - 1; ++i) edge.push_back(std::uint32_t(i));
        for (int j = 0; j < nz - 1; ++j) edge.push_back(std::uint32_t(j * nx + nx - 1));
        for (int i = nx - 1; i > 0; --i) edge.push_back(std::uint32_t((nz - 1) * nx + i));
        for (int j = nz - 1; j > 0; --j) edge.push_back(std::uint32_t(j * nx));
        const Mesh top = p.mesh;
        for (std::size_t k = 0; k < edge.size(); ++k) {
            const Vertex& a = top.vertices[edge[k]];
            const Vertex& b = top.vertices[edge[(k + 1) % edge.size()]];
            const Vec3 down(0, -skirt, 0);
            // Seen from either side: a seam is looked through from both pieces' sides.
            p.mesh.addQuad(a.position, a.position + down, b.position + down, b.position, a.color);
            p.mesh.addQuad(a.position, b.position, b.position + down, a.position + down, a.color);
        }
    }
    const Mesh::Bounds b = p.mesh.bounds();
    p.min = b.min;
    p.max = b.max;
    return p;
}

/// Calls use(x0, z0, x1, z1) for each piece of `cells` cells of an n-sample grid.
template <class Use>
void eachPieceCorner(int n, int cells, Use&& use) {
    for (int z0 = 0; z0 < n - 1; z0 += cells)
        for (int x0 = 0; x0 < n - 1; x0 += cells) use(x0, z0, std::min(x0 + cells, n - 1), std::min(z0 + cells, n - 1));
}

} // namespace

std::vector<TerrainPiece> terrainPieces(const Terrain& t, const GroundPaint& paint, int cells, int stride) {
    std::vector<TerrainPiece> pieces;
    const int n = t.samplesPerSide();
    if (n < 2) return pieces;
    cells = std::max(cells, 1);
    stride = std::clamp(stride, 1, cells);
    PieceGrid grid;
    eachPieceCorner(n, cells, [&](int x0, int z0, int x1, int z1) {
        pieces.push_back(terrainPiece(t, paint, x0, z0, x1, z1, stride, grid));
    });
    return pieces;
}

void forEachTerrainPiece(const Terrain& t, const GroundPaint& paint, int cells, int levels,
                         const std::function<void(TerrainPieceLevels&&)>& use) {
    const int n = t.samplesPerSide();
    if (n < 2) return;
    cells = std::max(cells, 1);
    levels = std::max(levels, 1);
    eachPieceCorner(n, cells, [&](int x0, int z0, int x1, int z1) {
        TerrainPieceLevels out;
        PieceGrid fine, grid;
        TerrainPiece first = terrainPiece(t, paint, x0, z0, x1, z1, 1, fine);
        out.mesh = std::move(first.mesh);
        out.min = first.min;
        out.max = first.max;
        out.levels.push_back({0, int(out.mesh.indices.size())});
        std::vector<std::uint32_t> where;
        for (int level = 1; level < levels; ++level) {
            const TerrainPiece p = terrainPiece(t, paint, x0, z0, x1, z1, std::clamp(1 << level, 1, cells), grid);
            // The coarse grid's samples are the fine grid's every stride-th; the skirt is its own.
            const std::size_t shared = std::size_t(grid.across) * std::size_t(grid.down);
            where.resize(p.mesh.vertices.size());
            for (std::size_t v = 0; v < p.mesh.vertices.size(); ++v) {
                if (v < shared) {
                    const int i = int(v % std::size_t(grid.across)), j = int(v / std::size_t(grid.across));
                    where[v] = std::uint32_t(j * grid.stride * fine.across + i * grid.stride);
                } else {
                    where[v] = std::uint32_t(out.mesh.vertices.size());
                    out.mesh.vertices.push_back(p.mesh.vertices[v]);
                }
            }
            const int start = int(out.mesh.indices.size());
            for (std::uint32_t k : p.mesh.indices) out.mesh.indices.push_back(where[k]);
            out.levels.push_back({start, int(p.mesh.indices.size())});
        }
        use(std::move(out));
    });
}

} // namespace tg
