#pragma once
// A mesh on the CPU: vertex-coloured (and, for cards, textured) triangles, and the builders for every shape the world
// is made of. Y is up; triangles wind counter-clockwise seen from their front.

#include "platform/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tg {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec4 color{1, 1, 1, 1};
    Vec2 uv{0, 0};  // where a textured surface (a leaf card, a grass card) samples its picture
};

/// How the ground is coloured: grass below, dry grass higher up, rock on steep slopes and
/// (when `snowFrom` is reached) snow on top. Slope is 1 minus the normal's upward part.
struct TerrainColors {
    Vec4 low{0.29f, 0.42f, 0.17f, 1.f};
    Vec4 high{0.55f, 0.52f, 0.29f, 1.f};
    Vec4 steep{0.44f, 0.41f, 0.37f, 1.f};
    Vec4 snow{0.92f, 0.93f, 0.96f, 1.f};
    float highFrom = 4.f, highTo = 30.f;
    float steepFrom = 0.18f, steepTo = 0.35f;
    float snowFrom = 1e9f, snowTo = 1e9f;
    float speckle = 0.06f;  // per-vertex brightness variation, so flat ground does not look painted
};

class Mesh {
public:
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    struct Bounds {
        Vec3 min{0, 0, 0}, max{0, 0, 0};
    };

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    /// The box around every vertex (zero box when empty).
    Bounds bounds() const;

    /// One triangle a, b, c (counter-clockwise from the front), normal from the winding.
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color);
    /// One quad a, b, c, d (counter-clockwise from the front), normal from the winding.
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color);
    /// Adds `other` moved by `transform` (normals turned with it).
    void append(const Mesh& other, const Mat4& transform = Mat4(1.f));
    /// Gives every vertex `color`.
    void paint(const Vec4& color);
    /// Splits shared vertices so each triangle is lit flat, with its own face normal.
    void makeFlat();

    /// A box of full extents `size`, centred on the origin.
    static Mesh box(const Vec3& size, const Vec4& color);
    /// An upright cylinder from y = 0 to `height`, capped.
    static Mesh cylinder(float radius, float height, int segments, const Vec4& color);
    /// An upright cone (or, with a top radius, a cut cone) from y = 0 to `height`.
    static Mesh cone(float radius, float height, int segments, const Vec4& color, float topRadius = 0.f);
    /// A round rod from `a` to `b`, `r0` thick at a and `r1` at b, capped (nothing when a is b).
    static Mesh rod(const Vec3& a, const Vec3& b, float r0, float r1, const Vec4& color, int segments = 10);
    /// A sphere centred on the origin.
    static Mesh sphere(float radius, int segments, int rings, const Vec4& color);
    /// Ground over x in [origin.x, origin.x + cellsX * cellSize], z likewise, lifted by `height`,
    /// coloured by height and slope.
    static Mesh heightfield(const Vec2& origin, int cellsX, int cellsZ, float cellSize,
                            const std::function<float(float x, float z)>& height, const TerrainColors& colors = {});
    /// A tree standing on the origin: variant 0 a conifer, 1 a broadleaf, 2 a thin savanna tree.
    static Mesh tree(float height, int variant);
    /// A rough grey stone of about `size` across, its base a little below y = 0.
    static Mesh rock(float size, int variant);
    /// An upright card one unit wide and tall, standing on its bottom edge's middle, facing +Z;
    /// its picture's first row at the top (`topRowFirst`, as generated pictures are) or at the
    /// bottom (as pictures drawn by GL are).
    static Mesh card(bool topRowFirst);
    /// A tuft of grass blades, seen from both sides.
    static Mesh grassClump(float height, int variant);
};

} // namespace tg
