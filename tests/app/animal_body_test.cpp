// The animals' skinned bodies: one surface per kind on its skeleton, bound to its bones, as
// warm as its parts, bending where the skeleton bends, and each kind with its own outline.

#include "app/render/AnimalBody.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tg::test {
namespace {

constexpr AnimalKind kKinds[] = {AnimalKind::Deer, AnimalKind::Lion, AnimalKind::Bear, AnimalKind::Wolf, AnimalKind::Person};
const char* nameOf(AnimalKind k) {
    static const char* names[] = {"deer", "lion", "bear", "wolf", "person"};
    return names[int(k)];
}

std::vector<Mat4> restOf(AnimalKind k) {
    const AnimalModel& m = AnimalModel::of(k);
    std::vector<Mat4> rest(m.parts().size());
    AnimalBody::rest(m, rest);
    return rest;
}

TEST(AnimalBody, EveryKindIsOneBoundWarmBodyAtEveryDetail) {
    for (AnimalKind k : kKinds) {
        SCOPED_TRACE(nameOf(k));
        const std::size_t bones = AnimalModel::of(k).parts().size();
        std::size_t finer = ~std::size_t(0);
        for (int d = 0; d < AnimalBody::kDetails; ++d) {
            const SkinMesh& body = AnimalBody::of(k, AnimalBody::Detail(d));
            ASSERT_FALSE(body.empty());
            EXPECT_LT(body.triangleCount(), finer) << "each detail coarser than the one before";
            finer = body.triangleCount();
            for (const SkinVertex& v : body.vertices) {
                float sum = 0.f;
                for (int i = 0; i < 4; ++i) {
                    sum += v.weights[i];
                    if (v.weights[i] > 0.f) {
                        EXPECT_LT(std::size_t(v.bones[i]), bones);
                    }
                }
                ASSERT_NEAR(sum, 1.f, 1e-4f);
                ASSERT_GT(v.color.a, 0.f);  // every part has a warmth
                ASSERT_LE(v.color.a, 1.f);
            }
        }
        EXPECT_LT(AnimalBody::of(k, AnimalBody::Near).triangleCount(), 7000u) << "twenty in view stay cheap";
        // At rest the bones bend nothing: posed with its rest, the body is itself; feet on the ground.
        const auto rest = restOf(k);
        std::vector<Mat4> skin(rest.size());
        AnimalBody::skinning(AnimalModel::of(k), rest, skin);
        const SkinMesh& body = AnimalBody::of(k, AnimalBody::Near);
        const Mesh posed = body.posed(skin);
        for (std::size_t i = 0; i < posed.vertices.size(); ++i)
            ASSERT_NEAR(glm::length(posed.vertices[i].position - body.vertices[i].position), 0.f, 1e-4f);
        EXPECT_NEAR(body.bounds().min.y, 0.f, 0.04f);
    }
}

TEST(AnimalBody, ALegBoneSwingsItsLegAndLeavesTheOthers) {
    const AnimalModel& deer = AnimalModel::of(AnimalKind::Deer);
    const int leg = deer.partIndex("leg.front.left"), other = deer.partIndex("leg.front.right");
    ASSERT_GE(leg, 0);
    auto posed = restOf(AnimalKind::Deer);
    // Swing the left foreleg forward about its hip, as a stride does.
    posed[std::size_t(leg)] = posed[std::size_t(leg)] * glm::rotate(Mat4(1.f), glm::radians(-30.f), Vec3(1, 0, 0));
    std::vector<Mat4> skin(posed.size());
    AnimalBody::skinning(deer, posed, skin);
    const SkinMesh& body = AnimalBody::of(AnimalKind::Deer, AnimalBody::Near);
    const Mesh moved = body.posed(skin);
    float hoofMoved = 0.f, otherMoved = 0.f, bodyMoved = 0.f;
    for (std::size_t i = 0; i < body.vertices.size(); ++i) {
        const SkinVertex& v = body.vertices[i];
        const float d = glm::length(moved.vertices[i].position - v.position);
        const bool onlyLeg = v.weights[0] > 0.999f;
        if (onlyLeg && int(v.bones[0]) == leg && v.position.y < 0.1f) hoofMoved = std::max(hoofMoved, d);
        if (int(v.bones[0]) == other) otherMoved = std::max(otherMoved, d);
        if (onlyLeg && int(v.bones[0]) == deer.partIndex("body")) bodyMoved = std::max(bodyMoved, d);
    }
    EXPECT_GT(hoofMoved, 0.3f);  // the hoof swings forward by a good part of the leg
    EXPECT_EQ(otherMoved, 0.f);
    EXPECT_EQ(bodyMoved, 0.f);
}

/// Which cells of a side view (z across, y up, 5 cm cells over 4 m x 2.5 m) the body covers.
std::vector<bool> sideView(const Mesh& m) {
    constexpr int w = 80, h = 50;
    std::vector<bool> cells(std::size_t(w * h), false);
    auto cell = [&](const Vec3& p, int& x, int& y) {
        x = int((p.z + 2.f) / 0.05f);
        y = int(p.y / 0.05f);
        return x >= 0 && x < w && y >= 0 && y < h;
    };
    // A cell is covered when its middle lies inside a triangle seen side on.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 p[3];
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = m.vertices[m.indices[i + std::size_t(k)]].position;
            p[k] = Vec2(v.z, v.y);
            int x, y;
            cell(v, x, y);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        auto side = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
        for (int y = std::max(y0, 0); y <= std::min(y1, h - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, w - 1); ++x) {
                const Vec2 c(-2.f + (float(x) + 0.5f) * 0.05f, (float(y) + 0.5f) * 0.05f);
                const float a = side(p[0], p[1], c), b = side(p[1], p[2], c), d = side(p[2], p[0], c);
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) cells[std::size_t(y * w + x)] = true;
            }
    }
    return cells;
}

double overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / either : 1.0;
}

TEST(AnimalBody, EachKindHasItsOwnOutline) {
    std::vector<std::vector<bool>> views, farViews;
    for (AnimalKind k : kKinds) {
        const auto rest = restOf(k);
        std::vector<Mat4> skin(rest.size());
        AnimalBody::skinning(AnimalModel::of(k), rest, skin);
        views.push_back(sideView(AnimalBody::of(k, AnimalBody::Middle).posed(skin)));
        farViews.push_back(sideView(AnimalBody::of(k, AnimalBody::Distant).posed(skin)));
        // The most distant body keeps the outline of the nearest, give or take a few centimetres
        // at its edges: no antler, ear, mane or tail lost.
        SCOPED_TRACE(nameOf(k));
        const SkinMesh& near = AnimalBody::of(k, AnimalBody::Near);
        const SkinMesh& far = AnimalBody::of(k, AnimalBody::Distant);
        EXPECT_GT(overlap(sideView(near.posed(skin)), farViews.back()), 0.75);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(far.bounds().min[axis], near.bounds().min[axis], 0.06f) << "axis " << axis;
            EXPECT_NEAR(far.bounds().max[axis], near.bounds().max[axis], 0.06f) << "axis " << axis;
        }
    }
    // Side on, no two kinds cover much the same cells: a hunter tells them apart by outline,
    // near and far.
    for (std::size_t a = 0; a < views.size(); ++a)
        for (std::size_t b = a + 1; b < views.size(); ++b) {
            SCOPED_TRACE(std::string(nameOf(kKinds[a])) + " against " + nameOf(kKinds[b]));
            EXPECT_LT(overlap(views[a], views[b]), 0.7);
            EXPECT_LT(overlap(farViews[a], farViews[b]), 0.7);
        }
    // And the proportions a hunter knows: the deer stands tallest at the head, the bear is the
    // bulkiest, the wolf the smallest of the four-legged.
    auto size = [](AnimalKind k) {
        const Mesh::Bounds b = AnimalBody::of(k, AnimalBody::Near).bounds();
        return b.max - b.min;
    };
    EXPECT_GT(size(AnimalKind::Deer).y, size(AnimalKind::Lion).y);
    EXPECT_GT(size(AnimalKind::Bear).x, size(AnimalKind::Lion).x);
    EXPECT_LT(size(AnimalKind::Wolf).z, size(AnimalKind::Lion).z);
    EXPECT_GT(size(AnimalKind::Person).y, 1.6f);
}

TEST(AnimalBody, CoatsByRegionAndWarmthByPart) {
    const SkinMesh& deer = AnimalBody::of(AnimalKind::Deer, AnimalBody::Near);
    const int bodyBone = AnimalModel::of(AnimalKind::Deer).partIndex("body");
    const int legBone = AnimalModel::of(AnimalKind::Deer).partIndex("leg.back.right");
    const int headBone = AnimalModel::of(AnimalKind::Deer).partIndex("head");
    Vec3 belly(0), back(0);
    int nb = 0, nk = 0;
    float legHeat = 0.f, headHeat = 0.f;
    for (const SkinVertex& v : deer.vertices) {
        const int b = int(v.bones[0]);
        if (v.weights[0] > 0.999f && b == bodyBone) {
            if (v.normal.y < -0.8f) belly += Vec3(v.color), ++nb;
            if (v.normal.y > 0.8f) back += Vec3(v.color), ++nk;
        }
        if (b == legBone && v.weights[0] > 0.999f) legHeat = std::max(legHeat, v.color.a);
        if (b == headBone && v.weights[0] > 0.999f) headHeat = std::max(headHeat, v.color.a);
    }
    ASSERT_GT(nb, 0);
    ASSERT_GT(nk, 0);
    const float lightBelly = glm::dot(belly / float(nb), Vec3(0.3f, 0.59f, 0.11f));
    const float darkBack = glm::dot(back / float(nk), Vec3(0.3f, 0.59f, 0.11f));
    EXPECT_GT(lightBelly, darkBack + 0.2f);
    EXPECT_GT(headHeat, legHeat);
}

} // namespace
} // namespace tg::test
