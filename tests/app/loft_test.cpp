// Lofted bodies: one closed surface whose fronts face out, as wide and tall as its sections,
// whatever way the path runs.

#include "app/render/Loft.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace tg::test {
namespace {

/// Every edge of a closed surface belongs to exactly two triangles, once each way round.
bool closed(const Mesh& m) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) ++edges[{m.indices[i + std::size_t(k)], m.indices[i + std::size_t((k + 1) % 3)]}];
    for (const auto& [e, n] : edges)
        if (n != 1 || !edges.count({e.second, e.first})) return false;
    return true;
}

/// Share of triangles whose winding (counter-clockwise from the front) agrees with their normals.
double facingOut(const Mesh& m) {
    int agree = 0, all = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        agree += glm::dot(face, a.normal + b.normal + c.normal) > 0.f ? 1 : 0;
        ++all;
    }
    return all ? double(agree) / all : 0.0;
}

TEST(Loft, MakesOneClosedOutwardSurfaceOfTheSectionsSize) {
    struct Case {
        const char* what;
        std::vector<LoftSection> sections;
    };
    const Case cases[] = {
        {"straight along +Z", {{{0, 0, 0}, 0.2f, 0.1f}, {{0, 0, 1}, 0.2f, 0.1f}, {{0, 0, 2}, 0.1f, 0.05f}}},
        {"bending down like a neck", {{{0, 1, 0}, 0.1f, 0.1f}, {{0, 1.2f, 0.3f}, 0.08f, 0.08f}, {{0, 1.0f, 0.6f}, 0.06f, 0.07f}}},
        {"straight down, along its own up", {{{0, 1, 0}, 0.05f, 0.05f}, {{0, 0.5f, 0}, 0.04f, 0.04f}, {{0, 0, 0}, 0.03f, 0.03f}}},
        {"squarer", {{{0, 0, 0}, 0.2f, 0.2f, 4.f}, {{0, 0, 1}, 0.2f, 0.2f, 4.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mesh m = Loft::build(c.sections, 12, Vec4(1));
        ASSERT_FALSE(m.empty());
        EXPECT_TRUE(closed(m));
        EXPECT_EQ(facingOut(m), 1.0);
        for (const Vertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    }
    // A straight loft is as wide and as tall as its widest section, and longer by its domes.
    const Mesh m = Loft::build(cases[0].sections, 16, Vec4(1));
    const Mesh::Bounds b = m.bounds();
    EXPECT_NEAR(b.max.x, 0.2f, 1e-4f);
    EXPECT_NEAR(b.min.y, -0.1f, 1e-4f);
    EXPECT_LT(b.min.z, 0.f);
    EXPECT_GT(b.max.z, 2.f);
}

TEST(Loft, PaintsByPlaceAndSkipsWhatIsNoPath) {
    const LoftSection s[] = {{{0, 0, 0}, 0.1f, 0.1f}, {{0, 0, 0}, 0.2f, 0.2f}, {{0, 0, 1}, 0.1f, 0.1f}};
    // The belly (the lower half) in one colour, the back in another.
    const Mesh m = Loft::build(s, 8, [](float, float angle, const Vec3&) {
        return std::sin(angle) < -0.1f ? Vec4(1, 0, 0, 1) : Vec4(0, 0, 1, 1);
    });
    EXPECT_TRUE(closed(m));
    for (const Vertex& v : m.vertices) {
        if (v.position.y < -0.02f) {
            EXPECT_EQ(v.color, Vec4(1, 0, 0, 1));
        }
        if (v.position.y > 0.02f) {
            EXPECT_EQ(v.color, Vec4(0, 0, 1, 1));
        }
    }
    EXPECT_NEAR(m.bounds().max.x, 0.1f, 1e-4f);  // the section on top of the first was skipped
    EXPECT_TRUE(Loft::build(std::span<const LoftSection>(s, 1), 8, Vec4(1)).empty());
}

} // namespace
} // namespace tg::test
