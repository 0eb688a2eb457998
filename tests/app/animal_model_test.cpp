#include "app/render/AnimalModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tg {
namespace {

using Motion = AnimalModel::Motion;
using Pose = std::array<Mat4, AnimalModel::kMaxParts>;

const AnimalKind kAllKinds[] = {AnimalKind::Deer, AnimalKind::Lion, AnimalKind::Bear, AnimalKind::Wolf,
                                AnimalKind::Person};
const AnimalKind kFourLegged[] = {AnimalKind::Deer, AnimalKind::Lion, AnimalKind::Bear, AnimalKind::Wolf};

Pose poseOf(const AnimalModel& m, Motion motion, float t) {
    Pose p;
    m.pose(motion, t, p);
    return p;
}

Mesh::Bounds boundsAt(const AnimalModel& m, Motion motion, float t) {
    const Pose p = poseOf(m, motion, t);
    return m.posedMesh(std::span<const Mat4>(p.data(), m.parts().size())).bounds();
}

/// The lowest point of one part's mesh at a pose, in model space.
Vec3 lowestPoint(const AnimalModel& m, const Pose& pose, int part) {
    Vec3 lowest(0, 1e9f, 0);
    for (const Vertex& v : m.parts()[std::size_t(part)].mesh.vertices) {
        const Vec3 p(pose[std::size_t(part)] * Vec4(v.position, 1.f));
        if (p.y < lowest.y) lowest = p;
    }
    return lowest;
}

Vec3 partOrigin(const Pose& pose, int part) { return Vec3(pose[std::size_t(part)][3]); }

/// How often the front-left foot turns between moving forward and back in `seconds`.
int footTurns(const AnimalModel& m, Motion motion, float seconds) {
    const int leg = m.partIndex(m.kind() == AnimalKind::Person ? "leg.left" : "leg.front.left");
    int turns = 0;
    float previousZ = lowestPoint(m, poseOf(m, motion, 0.f), leg).z, previousStep = 0.f;
    for (float t = 0.01f; t <= seconds; t += 0.01f) {
        const float z = lowestPoint(m, poseOf(m, motion, t), leg).z;
        const float step = z - previousZ;
        if (step * previousStep < 0.f) ++turns;
        if (step != 0.f) previousStep = step;
        previousZ = z;
    }
    return turns;
}

TEST(AnimalModel, PartsAreOrderedAndNamed) {
    for (AnimalKind kind : kAllKinds) {
        const AnimalModel& m = AnimalModel::of(kind);
        SCOPED_TRACE(int(kind));
        ASSERT_LE(m.parts().size(), std::size_t(AnimalModel::kMaxParts));
        EXPECT_EQ(m.parts()[0].parent, -1);
        for (std::size_t i = 1; i < m.parts().size(); ++i) {
            EXPECT_GE(m.parts()[i].parent, 0);
            EXPECT_LT(m.parts()[i].parent, int(i));
            EXPECT_FALSE(m.parts()[i].mesh.empty()) << m.parts()[i].name;
        }
        for (const char* name : {"body", "head"}) EXPECT_GE(m.partIndex(name), 0) << name;
        EXPECT_EQ(m.partIndex("wing"), -1);
    }
    for (AnimalKind kind : kFourLegged)
        for (const char* name : {"neck", "jaw", "tail", "leg.front.left", "leg.back.right"})
            EXPECT_GE(AnimalModel::of(kind).partIndex(name), 0) << name;
    EXPECT_GE(AnimalModel::of(AnimalKind::Person).partIndex("rifle"), 0);
}

TEST(AnimalModel, StandsOnTheGroundAtLifeSize) {
    const struct {
        AnimalKind kind;
        float minHeight, maxHeight;
    } cases[] = {{AnimalKind::Deer, 1.2f, 2.2f}, {AnimalKind::Lion, 0.9f, 1.6f}, {AnimalKind::Bear, 1.f, 1.8f},
                 {AnimalKind::Wolf, 0.7f, 1.3f}, {AnimalKind::Person, 1.6f, 2.f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.kind));
        const Mesh::Bounds b = boundsAt(AnimalModel::of(k.kind), Motion::Idle, 0.f);
        EXPECT_NEAR(b.min.y, 0.f, 0.03f);
        EXPECT_GT(b.max.y, k.minHeight);
        EXPECT_LT(b.max.y, k.maxHeight);
        EXPECT_GT(b.max.z, 0.f);  // facing +Z: the front reaches forward
    }
}

TEST(AnimalModel, WalkSwingsTheLegsAndKeepsFeetOnTheGround) {
    for (AnimalKind kind : kAllKinds) {
        SCOPED_TRACE(int(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        const int leg = m.partIndex(kind == AnimalKind::Person ? "leg.left" : "leg.front.left");
        const float period = m.stridePeriod(Motion::Walk);
        float minZ = 1e9f, maxZ = -1e9f, lowest = 1e9f;
        for (float t = 0.f; t < period; t += period / 40.f) {
            const Pose p = poseOf(m, Motion::Walk, t);
            const Vec3 foot = lowestPoint(m, p, leg);
            minZ = std::min(minZ, foot.z);
            maxZ = std::max(maxZ, foot.z);
            const Mesh::Bounds b = m.posedMesh(std::span<const Mat4>(p.data(), m.parts().size())).bounds();
            lowest = std::min(lowest, b.min.y);
            EXPECT_NEAR(b.min.y, 0.f, 0.03f) << "at " << t;
        }
        EXPECT_GT(maxZ - minZ, 0.15f);
        // One stride later the pose is the same again.
        const Pose a = poseOf(m, Motion::Walk, 0.37f), b = poseOf(m, Motion::Walk, 0.37f + period);
        for (std::size_t i = 0; i < m.parts().size(); ++i)
            EXPECT_NEAR(glm::length(partOrigin(a, int(i)) - partOrigin(b, int(i))), 0.f, 1e-3f);
    }
}

TEST(AnimalModel, RunStridesFasterAndLongerThanWalk) {
    for (AnimalKind kind : kAllKinds) {
        SCOPED_TRACE(int(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        EXPECT_GT(footTurns(m, Motion::Run, 3.f), footTurns(m, Motion::Walk, 3.f));
        EXPECT_LT(m.stridePeriod(Motion::Run), m.stridePeriod(Motion::Walk));
    }
}

TEST(AnimalModel, DeathLaysTheBodyOnTheGround) {
    for (AnimalKind kind : kAllKinds) {
        SCOPED_TRACE(int(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        const int body = m.partIndex("body");
        const float standing = partOrigin(poseOf(m, Motion::Idle, 0.f), body).y;
        const Pose dead = poseOf(m, Motion::Death, 3.f);
        EXPECT_LT(partOrigin(dead, body).y, 0.6f * standing);
        const Mesh::Bounds lying = m.posedMesh(std::span<const Mat4>(dead.data(), m.parts().size())).bounds();
        const Mesh::Bounds upright = boundsAt(m, Motion::Idle, 0.f);
        EXPECT_GT(lying.min.y, -0.12f);  // resting on the ground, not sunk into it
        EXPECT_LT(lying.min.y, 0.1f);
        EXPECT_LT(lying.max.y, 0.75f * upright.max.y);
        // It stays down: later is the same as 3 seconds in.
        const Pose later = poseOf(m, Motion::Death, 10.f);
        EXPECT_NEAR(glm::length(partOrigin(later, body) - partOrigin(dead, body)), 0.f, 1e-4f);
        // And falls over time rather than at once.
        EXPECT_GT(partOrigin(poseOf(m, Motion::Death, 0.2f), body).y, partOrigin(dead, body).y + 0.05f);
    }
}

TEST(AnimalModel, RoarRaisesTheHeadAndOpensTheJaw) {
    for (AnimalKind kind : kFourLegged) {
        SCOPED_TRACE(int(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        const int head = m.partIndex("head"), jaw = m.partIndex("jaw");
        const Pose walking = poseOf(m, Motion::Walk, 0.f), roaring = poseOf(m, Motion::Roar, 1.f);
        EXPECT_GT(partOrigin(roaring, head).y, partOrigin(walking, head).y + 0.03f);
        // The jaw's tip drops away from the head's forward axis.
        const Vec3 headDown = -Vec3(roaring[std::size_t(head)][1]);
        const Vec3 jawForward = Vec3(roaring[std::size_t(jaw)][2]);
        EXPECT_GT(glm::dot(jawForward, headDown), 0.3f);
    }
}

TEST(AnimalModel, AttackLungesOrRears) {
    const AnimalModel& lion = AnimalModel::of(AnimalKind::Lion);
    const int lionBody = lion.partIndex("body");
    EXPECT_GT(partOrigin(poseOf(lion, Motion::Attack, 0.45f), lionBody).z,
              partOrigin(poseOf(lion, Motion::Idle, 0.f), lionBody).z + 0.2f);
    const AnimalModel& bear = AnimalModel::of(AnimalKind::Bear);
    const int bearHead = bear.partIndex("head");
    EXPECT_GT(partOrigin(poseOf(bear, Motion::Attack, 0.45f), bearHead).y,
              partOrigin(poseOf(bear, Motion::Idle, 0.f), bearHead).y + 0.3f);
    EXPECT_NEAR(boundsAt(bear, Motion::Attack, 0.45f).min.y, 0.f, 0.03f);  // on its hind feet
}

TEST(AnimalModel, GrazingDeerLowersItsHeadThenLooksUp) {
    const AnimalModel& deer = AnimalModel::of(AnimalKind::Deer);
    const int head = deer.partIndex("head");
    const Vec3 grazing = lowestPoint(deer, poseOf(deer, Motion::Idle, 2.5f), head);
    const Vec3 looking = lowestPoint(deer, poseOf(deer, Motion::Idle, 6.5f), head);
    EXPECT_LT(grazing.y, 0.3f);  // muzzle in the grass
    EXPECT_GT(grazing.y, 0.f);
    EXPECT_GT(looking.y, 0.9f);
    EXPECT_NEAR(boundsAt(deer, Motion::Idle, 2.5f).min.y, 0.f, 0.03f);
}

TEST(AnimalModel, ShooterRaisesTheRifleToAim) {
    const AnimalModel& person = AnimalModel::of(AnimalKind::Person);
    const int rifle = person.partIndex("rifle");
    const Vec3 carried = glm::normalize(Vec3(poseOf(person, Motion::Idle, 0.f)[std::size_t(rifle)][2]));
    const Vec3 aimed = glm::normalize(Vec3(poseOf(person, Motion::Attack, 0.5f)[std::size_t(rifle)][2]));
    EXPECT_LT(carried.y, -0.3f);          // muzzle low
    EXPECT_NEAR(aimed.y, 0.f, 0.1f);      // level
    EXPECT_GT(aimed.z, 0.95f);            // forward
}

TEST(AnimalModel, ClipNamesChooseMotions) {
    const struct {
        AnimalKind kind;
        const char* clip;
        Motion motion;
    } cases[] = {
        {AnimalKind::Deer, "Run", Motion::Run},        {AnimalKind::Deer, "aimPose", Motion::Walk},
        {AnimalKind::Person, "aimPose", Motion::Attack}, {AnimalKind::Lion, "roar", Motion::Roar},
        {AnimalKind::Wolf, "Howl", Motion::Roar},      {AnimalKind::Lion, "attack2", Motion::Attack},
        {AnimalKind::Wolf, "bite", Motion::Attack},    {AnimalKind::Deer, "death", Motion::Death},
        {AnimalKind::Bear, "Die", Motion::Death},      {AnimalKind::Deer, "WALK", Motion::Walk},
        {AnimalKind::Person, "Idle", Motion::Idle},    {AnimalKind::Deer, "eat", Motion::Idle},
        {AnimalKind::Deer, "", Motion::Idle},
    };
    for (const auto& k : cases) EXPECT_EQ(AnimalModel::motionFor(k.kind, k.clip), k.motion) << k.clip;
}

TEST(AnimalModel, KindNames) {
    const struct {
        const char* name;
        bool known;
        AnimalKind kind;
    } cases[] = {{"deer", true, AnimalKind::Deer},     {"lion", true, AnimalKind::Lion},
                 {"bear", true, AnimalKind::Bear},     {"wolf", true, AnimalKind::Wolf},
                 {"person", true, AnimalKind::Person}, {"shooter", true, AnimalKind::Person},
                 {"tree", false, AnimalKind::Deer},    {"", false, AnimalKind::Deer}};
    for (const auto& k : cases) {
        AnimalKind kind = AnimalKind::Deer;
        EXPECT_EQ(AnimalModel::kindFromName(k.name, kind), k.known) << k.name;
        if (k.known) {
            EXPECT_EQ(kind, k.kind) << k.name;
        }
    }
}

TEST(AnimalModel, BlendsLieBetweenTheirClips) {
    const AnimalModel& m = AnimalModel::of(AnimalKind::Lion);
    const int head = m.partIndex("head");
    const AnimalModel::Layer roarOnly[] = {{"roar", 1.f, 1.f}, {"Run", 0.2f, 0.f}};
    Pose blended, single;
    m.pose(roarOnly, blended);
    m.pose(Motion::Roar, 1.f, single);
    EXPECT_NEAR(glm::length(partOrigin(blended, head) - partOrigin(single, head)), 0.f, 1e-4f);

    const AnimalModel::Layer half[] = {{"roar", 1.f, 0.5f}, {"walk", 0.f, 0.5f}};
    m.pose(half, blended);
    const float roarY = partOrigin(single, head).y, walkY = partOrigin(poseOf(m, Motion::Walk, 0.f), head).y;
    EXPECT_GT(partOrigin(blended, head).y, std::min(roarY, walkY) + 0.01f);
    EXPECT_LT(partOrigin(blended, head).y, std::max(roarY, walkY) - 0.01f);

    const AnimalModel::Layer none[] = {{"roar", 1.f, 0.f}};
    m.pose(none, blended);
    const Pose idle = poseOf(m, Motion::Idle, 0.f);
    EXPECT_NEAR(glm::length(partOrigin(blended, head) - partOrigin(idle, head)), 0.f, 1e-4f);
}

TEST(AnimalModel, PoseByClipNameMatchesPoseByMotion) {
    Pose byName, byMotion;
    AnimalModel::pose(AnimalKind::Wolf, "Run", 0.3f, byName);
    AnimalModel::of(AnimalKind::Wolf).pose(Motion::Run, 0.3f, byMotion);
    for (std::size_t i = 0; i < AnimalModel::of(AnimalKind::Wolf).parts().size(); ++i)
        EXPECT_EQ(byName[i], byMotion[i]);
}

} // namespace
} // namespace tg
