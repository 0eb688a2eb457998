/*
 * Builds meshes with the Mesh factories and checks their geometry: index range, unit normals,
 * winding, bounds and vertex colours. faceNormal derives a triangle's direction from its corner
 * order alone, and expectWellFormed compares that with the stored normals, so positions, indices
 * and normals have to agree. expectBounds adds the check on size and place. Later tests cover what
 * these helpers cannot see, such as normals that all point inward, differences between variants,
 * and the results of append and makeFlat.
 */
#include "app/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace tg {
namespace {

// The cross product is left unnormalised: its length is twice the triangle's area, and its
// direction follows the order of the corners. The indices are not checked here, so a mesh with a
// bad index must be caught before this is called.
Vec3 faceNormal(const Mesh& m, std::size_t triangle) {
    const Vec3& a = m.vertices[m.indices[3 * triangle]].position;
    const Vec3& b = m.vertices[m.indices[3 * triangle + 1]].position;
    const Vec3& c = m.vertices[m.indices[3 * triangle + 2]].position;
    return glm::cross(b - a, c - a);
}

/// Every triangle with area faces the way its vertex normals say, so culling keeps the
/// outside; every normal is of unit length; every index is in range.
void expectWellFormed(const Mesh& m) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The order matters:
    // the index range is proved before faceNormal uses the indices to reach into the vertices.
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const Vec3 n = faceNormal(m, t);
        // A triangle whose corners coincide or lie on one line has no direction; its dot product
        // would be 0 and fail the strict test below.
        if (glm::length(n) < 1e-9f) continue;
        // The three normals are summed because on a smooth surface each corner leans its own way;
        // only their common direction has to agree with the winding.
        const Vec3 vertexNormals = m.vertices[m.indices[3 * t]].normal + m.vertices[m.indices[3 * t + 1]].normal +
                                   m.vertices[m.indices[3 * t + 2]].normal;
        ASSERT_GT(glm::dot(n, vertexNormals), 0.f) << "triangle " << t << " winds against its normals";
    }
}

void expectBounds(const Mesh& m, const Vec3& min, const Vec3& max, float tolerance) {
    const Mesh::Bounds b = m.bounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.min[k], min[k], tolerance) << "axis " << k;
        EXPECT_NEAR(b.max[k], max[k], tolerance) << "axis " << k;
    }
}

TEST(Mesh, SolidsFaceOutwardAndHaveTheirSize) {
    const Vec4 grey{0.5f, 0.5f, 0.5f, 1};
    const struct {
        const char* name;
        Mesh mesh;
        Vec3 min, max;
    } cases[] = {
        {"box", Mesh::box({2, 4, 6}, grey), {-1, -2, -3}, {1, 2, 3}},
        {"cylinder", Mesh::cylinder(1.f, 2.f, 16, grey), {-1, 0, -1}, {1, 2, 1}},
        {"cone", Mesh::cone(0.5f, 3.f, 12, grey), {-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}},
        {"cut cone", Mesh::cone(1.f, 1.f, 12, grey, 0.5f), {-1, 0, -1}, {1, 1, 1}},
        {"sphere", Mesh::sphere(2.f, 16, 8, grey), {-2, -2, -2}, {2, 2, 2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        expectWellFormed(k.mesh);
        // A round solid reaches its full radius along an axis only where a vertex lies on that
        // axis. The segment counts, 12 and 16, divide by four, so quarter turns from one vertex
        // land on others.
        expectBounds(k.mesh, k.min, k.max, 0.02f);
    }
}

TEST(Mesh, OutsideNormalsPointAwayFromTheCentre) {
    // Winding could agree with normals that both point inward; check against the centre too.
    const Mesh sphere = Mesh::sphere(1.f, 12, 6, Vec4(1));
    for (const Vertex& v : sphere.vertices) EXPECT_GT(glm::dot(v.normal, v.position), 0.f);
    const Mesh box = Mesh::box(Vec3(1), Vec4(1));
    for (const Vertex& v : box.vertices) EXPECT_GT(glm::dot(v.normal, v.position), 0.f);
    const Mesh cylinder = Mesh::cylinder(1.f, 2.f, 8, Vec4(1));
    // The cylinder stands on y = 0 and is 2 high, so its centre is (0, 1, 0). Measured from the
    // origin, a bottom vertex with a downward normal would give 0 and fail.
    for (const Vertex& v : cylinder.vertices) EXPECT_GT(glm::dot(v.normal, v.position - Vec3(0, 1, 0)), 0.f);
}

TEST(Mesh, HeightfieldFollowsItsHeightsAndFacesUp) {
    auto slope = [](float x, float) { return 0.5f * x; };
    const Mesh m = Mesh::heightfield({-10, -5}, 20, 10, 1.f, slope);
    expectWellFormed(m);
    // Cells share their corners: 20 by 10 cells need 21 by 11 vertices, and each cell splits into
    // two triangles.
    EXPECT_EQ(m.vertices.size(), 21u * 11u);
    EXPECT_EQ(m.triangleCount(), 20u * 10u * 2u);
    expectBounds(m, {-10, -5, -5}, {10, 5, 5}, 1e-4f);
    // For y = 0.5x the upward normal is (-0.5, 1, 0) before scaling. The slope is constant, so
    // vertices on the border must get this same normal although they lack a neighbour on one side.
    const Vec3 expected = glm::normalize(Vec3(-0.5f, 1.f, 0.f));
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(v.position.y, slope(v.position.x, v.position.z), 1e-4f);
        EXPECT_NEAR(glm::dot(v.normal, expected), 1.f, 1e-4f);
    }
    for (std::size_t t = 0; t < m.triangleCount(); ++t) EXPECT_GT(faceNormal(m, t).y, 0.f);
}

TEST(Mesh, GroundIsColouredByHeightAndSlope) {
    TerrainColors colors;
    // Without speckle the colours can be compared exactly. The snow band of 60 to 70 leaves the
    // case at height 40 wholly below it and the one at 80 wholly above.
    colors.speckle = 0.f;
    colors.snowFrom = 60.f;
    colors.snowTo = 70.f;
    const struct {
        const char* name;
        std::function<float(float, float)> height;
        Vec4 expected;
    } cases[] = {
        {"low flat", [](float, float) { return 0.f; }, colors.low},
        {"high flat", [](float, float) { return 40.f; }, colors.high},
        {"snowy top", [](float, float) { return 80.f; }, colors.snow},
        {"cliff", [](float x, float) { return 3.f * x; }, colors.steep},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Mesh m = Mesh::heightfield({0, 0}, 2, 2, 1.f, k.height, colors);
        // Two by two cells make nine vertices, so number 4 is the centre whichever axis is stored
        // first. On the cliff its height is only 3, which shows that steepness outweighs low
        // ground.
        const Vec4 c = m.vertices[4].color;  // the middle vertex
        EXPECT_NEAR(glm::length(c - k.expected), 0.f, 1e-4f);
    }
}

TEST(Mesh, SpeckleVariesTheGroundSlightly) {
    const Mesh m = Mesh::heightfield({0, 0}, 8, 8, 1.f, [](float, float) { return 0.f; });
    float lo = 1e9f, hi = -1e9f;
    for (const Vertex& v : m.vertices) {
        lo = std::min(lo, v.color.g);
        hi = std::max(hi, v.color.g);
    }
    const float g = TerrainColors{}.low.g;
    EXPECT_GT(hi - lo, 0.01f);
    // Speckle may shift green by its fraction of the base value up or down, so the full spread is
    // at most twice that; the small addition allows for rounding.
    EXPECT_LT(hi - lo, 2.f * TerrainColors{}.speckle * g + 1e-4f);
}

TEST(Mesh, TreesRocksAndGrassStandOnTheGround) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        const Mesh tree = Mesh::tree(10.f, variant);
        expectWellFormed(tree);
        const Mesh::Bounds tb = tree.bounds();
        EXPECT_NEAR(tb.min.y, 0.f, 0.05f);
        EXPECT_GT(tb.max.y, 8.f);
        EXPECT_LT(tb.max.y, 11.f);
        EXPECT_LT(std::max(std::fabs(tb.min.x), tb.max.x), 6.f);

        const Mesh rock = Mesh::rock(2.f, variant);
        expectWellFormed(rock);
        const Mesh::Bounds rb = rock.bounds();
        EXPECT_LT(rb.min.y, 0.f);  // sunk a little, so it does not float on a slope
        EXPECT_GT(rb.max.y, 0.2f);
        EXPECT_LT(rb.max.x - rb.min.x, 3.f);

        const Mesh grass = Mesh::grassClump(0.5f, variant);
        // Grass does not go through expectWellFormed: triangles lying back to back wind in
        // opposite directions, and could not both agree with the same normals.
        const Mesh::Bounds gb = grass.bounds();
        EXPECT_NEAR(gb.min.y, 0.f, 1e-4f);
        EXPECT_GT(gb.max.y, 0.25f);
        EXPECT_LT(gb.max.y, 0.6f);
    }
    EXPECT_NE(Mesh::tree(10.f, 0).vertices.size(), Mesh::tree(10.f, 1).vertices.size());
    EXPECT_NE(Mesh::rock(1.f, 0).vertices[0].position, Mesh::rock(1.f, 1).vertices[0].position);
}

TEST(Mesh, GrassBladesShowBothFaces) {
    const Mesh grass = Mesh::grassClump(0.5f, 0);
    // The loop reads triangles in pairs, t and t + 1, so an odd count would make the last step
    // read past the end.
    ASSERT_EQ(grass.triangleCount() % 2, 0u);
    for (std::size_t t = 0; t < grass.triangleCount(); t += 2)
        EXPECT_NEAR(glm::dot(glm::normalize(faceNormal(grass, t)), glm::normalize(faceNormal(grass, t + 1))), -1.f, 1e-4f);
}

TEST(Mesh, AppendMovesPointsAndTurnsNormals) {
    Mesh m;
    m.append(Mesh::box(Vec3(1), Vec4(1)));
    // The matrix applies right to left: stretch, turn, then move. The box's half height of 0.5
    // becomes 2, the quarter turn lays it along x, and the move puts it at 10 - 2 to 10 + 2, hence
    // the 12 in the bounds.
    const Mat4 t = glm::scale(glm::rotate(glm::translate(Mat4(1.f), Vec3(10, 0, 0)), glm::radians(90.f), Vec3(0, 0, 1)),
                              Vec3(1, 4, 1));
    m.append(Mesh::box(Vec3(1), Vec4(1)), t);
    EXPECT_EQ(m.vertices.size(), 48u);
    expectWellFormed(m);
    expectBounds(m, {-0.5f, -0.5f, -0.5f}, {12, 0.5f, 0.5f}, 1e-4f);
    // Normals turn with the rotation; the stretch along one axis leaves a box's faces facing the same way.
    const Mesh plain = Mesh::box(Vec3(1), Vec4(1));
    for (std::size_t i = 0; i < 24; ++i) {
        // A quarter turn about z takes (x, y, z) to (-y, x, z). The second box's vertices start at
        // 24, after the first box's, in the same order as in a plain box.
        const Vec3 turned(-plain.vertices[i].normal.y, plain.vertices[i].normal.x, plain.vertices[i].normal.z);
        EXPECT_NEAR(glm::length(m.vertices[24 + i].normal - turned), 0.f, 1e-4f) << i;
    }
}

TEST(Mesh, FlatShadingGivesEachTriangleItsFaceNormal) {
    Mesh m = Mesh::sphere(1.f, 8, 4, Vec4(1));
    m.makeFlat();
    expectWellFormed(m);
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        // A triangle without area would normalise to NaN and fail the comparison, so the flattened
        // sphere must hold none. Corners are read at 3t to 3t + 2, which also requires that
        // triangles no longer share vertices.
        const Vec3 n = glm::normalize(faceNormal(m, t));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::dot(m.vertices[3 * t + std::size_t(k)].normal, n), 1.f, 1e-4f);
    }
}

} // namespace
} // namespace tg
