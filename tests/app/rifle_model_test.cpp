// The rifle in hand: its parts, and where a shot's kick and the bolt's round put them.

#include "app/render/RifleModel.h"
#include "app/render/RifleView.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

Vec3 moved(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.f)); }

TEST(RifleModel, HasEveryPartAndItsMuzzleLeads) {
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        const RifleModel::Meshes rifle = RifleModel::build(variant, {0.45f, 0.33f, 0.2f, 1});
        for (const Mesh& part : rifle.parts) EXPECT_GT(part.triangleCount(), 50u);
        const Mesh::Bounds body = rifle.parts[RifleModel::Body].bounds();
        const Vec3 muzzle = RifleModel::muzzle(variant);
        EXPECT_NEAR(body.max.z, muzzle.z, 0.002f);  // nothing of the rifle is ahead of the muzzle
        EXPECT_GT(muzzle.z - body.min.z, 0.85f);    // butt to muzzle: a full-length rifle
        // The hands hold it: each overlaps the rifle's body.
        for (int hand : {RifleModel::RightHand, RifleModel::LeftHand}) {
            const Mesh::Bounds h = rifle.parts[std::size_t(hand)].bounds();
            EXPECT_TRUE(h.min.z < body.max.z && h.max.z > body.min.z && h.max.y > body.min.y);
        }
        EXPECT_EQ(RifleModel::merged(variant, Vec4(1)).triangleCount(),
                  rifle.parts[RifleModel::Body].triangleCount() + rifle.parts[RifleModel::Bolt].triangleCount());
    }
}

TEST(RifleModel, AShotKicksTheRifleThenTheHandWorksTheBolt) {
    const Vec3 muzzle = RifleModel::muzzle(0);
    const RifleModel::Motion rest = RifleModel::motion(-1.0), top = RifleModel::motion(0.028);
    for (const Mat4& p : rest.parts) EXPECT_EQ(p, Mat4(1.f));  // never fired: all at rest
    EXPECT_NEAR(top.kick, 1.f, 1e-3f);
    const Vec3 kicked = moved(top.parts[RifleModel::Body], muzzle);
    EXPECT_GT(kicked.y, muzzle.y + 0.05f);  // the muzzle jumps up
    EXPECT_LT(moved(top.parts[RifleModel::Body], Vec3(0)).z, -0.02f);  // the grip comes back
    EXPECT_EQ(top.boltBack, 0.f);

    // Mid-round the bolt is up and back, with the hand on its knob; the rifle has settled.
    const float span = RifleModel::kBoltEnd - RifleModel::kBoltStart;
    const RifleModel::Motion open = RifleModel::motion(RifleModel::kBoltStart + 0.5 * span);
    EXPECT_FLOAT_EQ(open.boltLift, 1.f);
    EXPECT_FLOAT_EQ(open.boltBack, 1.f);
    EXPECT_LT(open.kick, 0.01f);
    const Vec3 boltRear = moved(open.parts[RifleModel::Bolt], Vec3(0.f, 0.06f, -0.07f));
    EXPECT_LT(boltRear.z, -0.07f - 0.07f);
    const Vec3 palmAt = moved(open.parts[RifleModel::RightHand], Vec3(0)), knobAt = moved(open.parts[RifleModel::Bolt], Vec3(0.05f, 0.038f, -0.018f));
    EXPECT_LT(glm::length(palmAt - knobAt), 0.06f);
    EXPECT_GT(glm::length(palmAt), 0.05f);  // it left the grip

    // Done before the quickest rifle (0.7 s a shot) may fire again: all back at rest.
    EXPECT_LT(RifleModel::kBoltEnd + RifleModel::kHandReach, 0.7f);
    const RifleModel::Motion done = RifleModel::motion(RifleModel::kBoltEnd + RifleModel::kHandReach + 0.01);
    EXPECT_EQ(done.boltBack, 0.f);
    EXPECT_EQ(done.boltLift, 0.f);
    for (const Mat4& p : done.parts)
        EXPECT_LT(glm::length(moved(p, muzzle) - muzzle), 0.002f);
}

TEST(RifleView, PiecesAndAShortFlash) {
    ModelDraw d;
    d.inHand = true;
    d.recipe = {"rifle", 2, Vec3(1), Vec4(1)};
    d.key = "rifle|2";
    d.world = glm::translate(Mat4(1.f), Vec3(0.16f, -0.2f, 0.45f));
    ASSERT_TRUE(RifleView::draws(d));
    std::vector<RifleView::Piece> pieces;
    RifleView::pieces(d, -1.0, pieces);
    EXPECT_EQ(pieces.size(), std::size_t(RifleModel::kParts));
    RifleView::pieces(d, 0.02, pieces);
    ASSERT_EQ(pieces.size(), std::size_t(RifleModel::kParts) + 1);
    EXPECT_EQ(pieces.back().part, RifleView::kFlash);
    EXPECT_EQ(pieces.back().emission, 1.f);
    const Vec3 flash(pieces.back().world[3]);
    EXPECT_GT(flash.z, 0.45f + RifleModel::muzzle(2).z - 0.05f);  // at the kicked muzzle
    RifleView::pieces(d, RifleView::kFlashFor + 0.01, pieces);
    EXPECT_EQ(pieces.size(), std::size_t(RifleModel::kParts));
    d.inHand = false;
    EXPECT_FALSE(RifleView::draws(d));  // the weapon shop's rifle is one mesh
}

} // namespace
} // namespace tg::test
