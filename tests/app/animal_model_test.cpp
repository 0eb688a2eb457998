// The animals as they are drawn: the model's parts on the bones of the shipped skeletons,
// posed by the shipped clips played through the engine, and read the way the renderer reads
// them. The feet stay on the ground, strides swing, a body lies down, a grazing deer's head
// goes to the grass.

#include "animals/AnimalClips.h"
#include "app/render/AnimalModel.h"
#include "app/render/SceneView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/ClipAnimation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace tg {
namespace {

using Pose = std::array<Mat4, AnimalModel::kMaxParts>;

const AnimalKind kAllKinds[] = {AnimalKind::Deer, AnimalKind::Lion, AnimalKind::Bear, AnimalKind::Wolf,
                                AnimalKind::Person};
// Kinds that share the quadruped part names (neck, jaw, tail, front and back legs) and have
// separate Walk and Run clips, which the person lacks here.
const AnimalKind kFourLegged[] = {AnimalKind::Deer, AnimalKind::Lion, AnimalKind::Bear, AnimalKind::Wolf};
// The kinds put through the roar test, so each needs a "roar" clip and a "jaw" part.
const AnimalKind kBeasts[] = {AnimalKind::Lion, AnimalKind::Bear, AnimalKind::Wolf};

// Template names must match the shipped scenes exactly. The death test also appends "Dead" to
// them, so "Wolf" has to lead to "WolfDead". The default branch serves Person.
const char* templateOf(AnimalKind kind) {
    switch (kind) {
    case AnimalKind::Deer: return "Deer";
    case AnimalKind::Lion: return "Lion";
    case AnimalKind::Bear: return "Bear";
    case AnimalKind::Wolf: return "Wolf";
    default: return "Shooter";
    }
}

/// The stride clip of a kind: the shooter runs when it walks.
const char* walkOf(AnimalKind kind) { return kind == AnimalKind::Person ? "Run" : "Walk"; }

/// A shipped template copied into an empty scene with nothing but its clips running, its model
/// read as the renderer reads it.
class Posed {
public:
    // A constructor cannot use a fatal assertion, so a template that fails to load is reported
    // with EXPECT and leaves the pointers null. The other methods dereference them, so they need a
    // template that loaded.
    explicit Posed(const std::string& templ) {
        Log::setEcho(false);
        engine_ = std::make_unique<Engine>(EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1});
        engine_->newEmptyScene("posing");
        auto proto = engine_->loadTemplate(templ);
        EXPECT_NE(proto, nullptr) << templ;
        if (!proto) return;
        animal_ = engine_->instantiate(*proto, Vec3(0), Quat(1, 0, 0, 0));
        // Only the clip player stays enabled on the animal's root object, so no movement or
        // behaviour there can shift the body or choose another clip while a pose is measured.
        for (const auto& c : animal_->components())
            if (!dynamic_cast<ClipAnimation*>(c.get())) c->setEnabled(false);
        clips_ = animal_->get<ClipAnimation>();
        // Set before any frame has run, so no clip starts by itself and now() can read the
        // skeleton as the template left it.
        clips_->playOnStart = false;
    }
    ~Posed() { Log::setEcho(true); }
    SceneObject& animal() { return *animal_; }
    ClipAnimation& clips() { return *clips_; }

    /// The model's parts in model space as drawn now.
    Pose now() {
        // Reading does not advance the engine: calling now() again after at() gives the same
        // moment, which the death test uses to measure the upright body.
        WorldView view;
        collectWorld(*engine_, 1.f, view);
        Pose p{};
        for (const ModelDraw& d : view.models)
            if (d.animal) {
                kind_ = d.animalKind;
                // d.pose is the index of the animal's first matrix in the shared pose list, and
                // part i follows at d.pose + i. A full kMaxParts block is copied whatever the
                // model's size, so callers must look only at the first parts().size() entries.
                for (std::size_t i = 0; i < AnimalModel::kMaxParts; ++i) p[i] = view.poses[std::size_t(d.pose) + i];
            }
        return p;
    }
    /// `clip` played from its start and `t` seconds on.
    Pose at(const std::string& clip, float t) {
        // The whole of t passes in a single frame, and t = 0 still runs one before the pose is
        // read. Since each call restarts the clip, times do not add up: at("death", 0.2f) followed
        // by at("death", 3.f) samples 0.2 s and 3 s from the start.
        EXPECT_TRUE(clips_->play(clip)) << clip;
        engine_->runFrame(t);
        return now();
    }
    // Continues from wherever the last call left the clip, so looping, fading and ended clips can
    // be followed over time; at() would rewind them.
    Pose advance(float dt) {
        engine_->runFrame(dt);
        return now();
    }
    // Only starts the fade and runs no frame; the blended pose appears with the next advance().
    void fadeTo(const std::string& clip, float seconds) { clips_->crossFade(clip, seconds); }

private:
    std::unique_ptr<Engine> engine_;
    SceneObject* animal_ = nullptr;
    ClipAnimation* clips_ = nullptr;
    AnimalKind kind_ = AnimalKind::Deer;
};

Mesh::Bounds boundsOf(const AnimalModel& m, const Pose& p) {
    // The span is cut to the model's real part count because Pose is sized for the largest model.
    return m.posedMesh(std::span<const Mat4>(p.data(), m.parts().size())).bounds();
}

/// The lowest point of one part's mesh at a pose, in model space.
Vec3 lowestPoint(const AnimalModel& m, const Pose& pose, int part) {
    // The search runs on posed vertices, so a different vertex may be lowest from one pose to the
    // next as a foot rolls. The height of 1e9 lets the first vertex replace it; a part without
    // vertices would return that height.
    Vec3 lowest(0, 1e9f, 0);
    for (const Vertex& v : m.parts()[std::size_t(part)].mesh.vertices) {
        const Vec3 p(pose[std::size_t(part)] * Vec4(v.position, 1.f));
        if (p.y < lowest.y) lowest = p;
    }
    return lowest;
}

// glm matrices are stored by column: column 3 is the translation, here the part's joint in model
// space. The tests below also read columns 1 and 2, the part's up and forward axes.
Vec3 partOrigin(const Pose& pose, int part) { return Vec3(pose[std::size_t(part)][3]); }

int frontLeftLeg(const AnimalModel& m) { return m.partIndex(m.kind() == AnimalKind::Person ? "leg.left" : "leg.front.left"); }

/// How often the front-left foot turns between moving forward and back in `seconds` of `clip`.
int footTurns(AnimalKind kind, const std::string& clip, float seconds) {
    Posed a(templateOf(kind));
    const AnimalModel& m = AnimalModel::of(kind);
    const int leg = frontLeftLeg(m);
    int turns = 0;
    // Starting previousStep at zero makes the first product zero, so the first movement sets a
    // direction without counting as a turn.
    float previousZ = lowestPoint(m, a.at(clip, 0.f), leg).z, previousStep = 0.f;
    for (float t = 0.01f; t <= seconds; t += 0.01f) {
        const float z = lowestPoint(m, a.advance(0.01f), leg).z;
        const float step = z - previousZ;
        if (step * previousStep < 0.f) ++turns;
        // A still sample keeps the last real direction. With steps of +0.02, 0 and -0.01 the
        // product at the third is negative and one turn is counted; storing the zero would have
        // missed it.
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
            // Parents come before their children, so one forward pass over the parts can build
            // every pose from its parent's.
            EXPECT_LT(m.parts()[i].parent, int(i));
            EXPECT_FALSE(m.parts()[i].mesh.empty()) << m.parts()[i].name;
            EXPECT_FALSE(m.parts()[i].bone.empty()) << m.parts()[i].name;
        }
        for (const char* name : {"body", "head"}) EXPECT_GE(m.partIndex(name), 0) << name;
        EXPECT_EQ(m.partIndex("wing"), -1);
    }
    for (AnimalKind kind : kFourLegged)
        for (const char* name : {"neck", "jaw", "tail", "leg.front.left", "leg.back.right"})
            EXPECT_GE(AnimalModel::of(kind).partIndex(name), 0) << name;
    EXPECT_GE(AnimalModel::of(AnimalKind::Person).partIndex("rifle"), 0);
}

TEST(AnimalModel, EveryShippedSkeletonHasABoneForEveryPartWhereTheModelHasItsJoint) {
    const struct {
        const char* templ;
        AnimalKind kind;
    } cases[] = {{"Deer", AnimalKind::Deer},         {"PreyDeer", AnimalKind::Deer},   {"DeerDead", AnimalKind::Deer},
                 {"Lion", AnimalKind::Lion},         {"LionDead", AnimalKind::Lion},   {"Bear", AnimalKind::Bear},
                 {"BearDead", AnimalKind::Bear},     {"Wolf", AnimalKind::Wolf},       {"WolfDead", AnimalKind::Wolf},
                 {"Shooter", AnimalKind::Person},    {"ShooterDead", AnimalKind::Person}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        Posed a(c.templ);
        const AnimalModel& m = AnimalModel::of(c.kind);
        for (const AnimalPart& part : m.parts()) {
            int found = 0;
            std::vector<const SceneObject*> stack{&a.animal()};
            while (!stack.empty()) {
                const SceneObject* o = stack.back();
                stack.pop_back();
                // The walk covers the whole hierarchy and counts matches instead of stopping at
                // the first, so a duplicated bone name fails as surely as a missing one.
                found += o->name() == part.bone;
                for (const auto& k : o->children()) stack.push_back(k.get());
            }
            EXPECT_EQ(found, 1) << part.bone;
        }
        // No clip has been played and no frame run, so this compares the template's own skeleton
        // with the model's rest pose. Joint positions are compared, not rotations.
        Pose rest{};
        m.restPose(rest);
        const Pose drawn = a.now();
        for (std::size_t i = 0; i < m.parts().size(); ++i)
            EXPECT_NEAR(glm::length(partOrigin(drawn, int(i)) - partOrigin(rest, int(i))), 0.f, 1e-4f) << m.parts()[i].name;
    }
}

TEST(AnimalModel, StandsOnTheGroundAtLifeSize) {
    const struct {
        AnimalKind kind;
        float minHeight, maxHeight;
    } cases[] = {{AnimalKind::Deer, 1.2f, 2.2f}, {AnimalKind::Lion, 0.9f, 1.6f}, {AnimalKind::Bear, 1.f, 1.8f},
                 {AnimalKind::Wolf, 0.7f, 1.3f}, {AnimalKind::Person, 1.6f, 2.f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.kind));
        Posed a(templateOf(k.kind));
        const Mesh::Bounds b = boundsOf(AnimalModel::of(k.kind), a.at("Idle", 0.f));
        EXPECT_NEAR(b.min.y, 0.f, 0.03f);
        EXPECT_GT(b.max.y, k.minHeight);
        EXPECT_LT(b.max.y, k.maxHeight);
        EXPECT_GT(b.max.z, 0.f);  // facing +Z: the front reaches forward
    }
}

TEST(AnimalModel, WalkSwingsTheLegsAndKeepsFeetOnTheGround) {
    for (AnimalKind kind : kAllKinds) {
        SCOPED_TRACE(int(kind));
        Posed a(templateOf(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        const int leg = frontLeftLeg(m);
        const float period = a.clips().length(walkOf(kind));
        float minZ = 1e9f, maxZ = -1e9f;
        Pose p = a.at(walkOf(kind), 0.f);
        // Forty samples cover one cycle, from 0 to 39/40 of the period; the pose is checked before
        // each advance.
        for (int i = 0; i < 40; ++i, p = a.advance(period / 40.f)) {
            const Vec3 foot = lowestPoint(m, p, leg);
            minZ = std::min(minZ, foot.z);
            maxZ = std::max(maxZ, foot.z);
            // The lowest point of the whole body is used, not the swinging leg's, so at every
            // sample something must touch the ground and nothing may sink into it.
            EXPECT_NEAR(boundsOf(m, p).min.y, 0.f, 0.03f) << "step " << i;
        }
        EXPECT_GT(maxZ - minZ, 0.15f);
        // One stride later the pose is the same again.
        const Pose before = a.at(walkOf(kind), 0.37f), after = a.advance(period);
        // The second sample lies at 0.37 s plus a full period, past the clip's end, so it matches
        // only if the clip loops; one that stopped would hold its last pose.
        for (std::size_t i = 0; i < m.parts().size(); ++i)
            EXPECT_NEAR(glm::length(partOrigin(before, int(i)) - partOrigin(after, int(i))), 0.f, 1e-3f);
    }
}

TEST(AnimalModel, RunStridesFasterAndLongerThanWalk) {
    for (AnimalKind kind : kFourLegged) {
        SCOPED_TRACE(int(kind));
        // Both clips get the same three seconds, not the same number of cycles, so more turns
        // means a quicker stride.
        EXPECT_GT(footTurns(kind, "Run", 3.f), footTurns(kind, "Walk", 3.f));
        Posed a(templateOf(kind));
        EXPECT_LT(a.clips().length("Run"), a.clips().length("Walk"));
    }
}

TEST(AnimalModel, DeathLaysTheBodyOnTheGroundAndKeepsItThere) {
    for (AnimalKind kind : kAllKinds) {
        SCOPED_TRACE(int(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        const int body = m.partIndex("body");
        // The dead body a kill leaves, and the animal's own clip.
        for (const std::string& templ : {std::string(templateOf(kind)), std::string(templateOf(kind)) + "Dead"}) {
            SCOPED_TRACE(templ);
            Posed a(templ);
            // The dead-body template needs an Idle clip too, since its standing height is the
            // measure for the fall. A body joint at 0.9 standing, for example, must end below
            // 0.54.
            const float standing = partOrigin(a.at("Idle", 0.f), body).y;
            const Mesh::Bounds upright = boundsOf(m, a.now());
            const Pose falling = a.at("death", 0.2f);
            // Three seconds from the start, long enough for the clip to have finished, as the next
            // check requires.
            const Pose dead = a.at("death", 3.f);
            EXPECT_FALSE(a.clips().isPlaying()) << "the death clip has ended";
            EXPECT_LT(partOrigin(dead, body).y, 0.6f * standing);
            const Mesh::Bounds lying = boundsOf(m, dead);
            EXPECT_GT(lying.min.y, -0.12f);  // resting on the ground, not sunk into it
            EXPECT_LT(lying.min.y, 0.1f);
            EXPECT_LT(lying.max.y, 0.75f * upright.max.y);
            // It stays down, and fell over time rather than at once.
            const Pose later = a.advance(7.f);
            // The seven further seconds come from advance(), which does not replay the clip, so
            // the tight tolerance shows the ended pose is held.
            EXPECT_NEAR(glm::length(partOrigin(later, body) - partOrigin(dead, body)), 0.f, 1e-5f);
            EXPECT_GT(partOrigin(falling, body).y, partOrigin(dead, body).y + 0.05f);
        }
    }
}

TEST(AnimalModel, RoarRaisesTheHeadAndOpensTheJaw) {
    for (AnimalKind kind : kBeasts) {
        SCOPED_TRACE(int(kind));
        Posed a(templateOf(kind));
        const AnimalModel& m = AnimalModel::of(kind);
        const int head = m.partIndex("head"), jaw = m.partIndex("jaw");
        // Poses are returned by value, so the walking one stays valid after the same animal is
        // made to roar.
        const Pose walking = a.at("Walk", 0.f), roaring = a.at("roar", 1.f);
        EXPECT_GT(partOrigin(roaring, head).y, partOrigin(walking, head).y + 0.03f);
        // The jaw's tip drops away from the head's forward axis.
        const Vec3 headDown = -Vec3(roaring[std::size_t(head)][1]);
        const Vec3 jawForward = Vec3(roaring[std::size_t(jaw)][2]);
        // A jaw in line with the head gives 0. For unit axes the product is the sine of the
        // opening angle, so 0.3 asks for about 17 degrees.
        EXPECT_GT(glm::dot(jawForward, headDown), 0.3f);
    }
}

TEST(AnimalModel, AttackLungesOrRears) {
    Posed lion("Lion");
    const AnimalModel& lm = AnimalModel::of(AnimalKind::Lion);
    const int lionBody = lm.partIndex("body");
    // The two arguments may be evaluated in either order on the same lion; that does no harm
    // because each at() starts its own clip afresh.
    EXPECT_GT(partOrigin(lion.at("Attack1", 0.4f), lionBody).z, partOrigin(lion.at("Idle", 0.f), lionBody).z + 0.2f);
    Posed bear("Bear");
    const AnimalModel& bm = AnimalModel::of(AnimalKind::Bear);
    const int bearHead = bm.partIndex("head");
    // Kept in a variable because it is needed again after the bear has been put back to Idle for
    // comparison.
    const Pose reared = bear.at("Attack1", 0.4f);
    EXPECT_GT(partOrigin(reared, bearHead).y, partOrigin(bear.at("Idle", 0.f), bearHead).y + 0.3f);
    EXPECT_NEAR(boundsOf(bm, reared).min.y, 0.f, 0.03f);  // on its hind feet
}

TEST(AnimalModel, GrazingDeerLowersItsHeadThenLooksUp) {
    Posed deer("Deer");
    const AnimalModel& m = AnimalModel::of(AnimalKind::Deer);
    const int head = m.partIndex("head");
    const Pose grazing = deer.at("Graze", 2.5f);
    // With the head down, the lowest vertex of the head part serves as the muzzle.
    const Vec3 muzzle = lowestPoint(m, grazing, head);
    const Vec3 looking = lowestPoint(m, deer.at("Graze", 6.5f), head);
    EXPECT_LT(muzzle.y, 0.3f);  // muzzle in the grass
    EXPECT_GT(muzzle.y, 0.f);
    EXPECT_GT(looking.y, 0.9f);
    EXPECT_NEAR(boundsOf(m, grazing).min.y, 0.f, 0.03f);
}

TEST(AnimalModel, ShooterRaisesTheRifleToAim) {
    Posed shooter("Shooter");
    const AnimalModel& person = AnimalModel::of(AnimalKind::Person);
    const int rifle = person.partIndex("rifle");
    // Normalizing drops any scale, so y is the sine of the barrel's elevation: below -0.3 points
    // at least 17 degrees down, and within 0.1 of zero is level to about 6 degrees.
    const Vec3 carried = glm::normalize(Vec3(shooter.at("Idle", 0.f)[std::size_t(rifle)][2]));
    const Vec3 aimed = glm::normalize(Vec3(shooter.at("Aim", 0.5f)[std::size_t(rifle)][2]));
    EXPECT_LT(carried.y, -0.3f);          // muzzle low
    EXPECT_NEAR(aimed.y, 0.f, 0.1f);      // level
    EXPECT_GT(aimed.z, 0.95f);            // forward
}

TEST(AnimalModel, EveryClipTheAnimalsPlayMovesTheirSkeleton) {
    for (const char* templ : {"Deer", "PreyDeer", "Lion", "Bear", "Wolf", "Shooter"}) {
        SCOPED_TRACE(templ);
        Posed a(templ);
        std::optional<ClipNeeds> needs;
        for (const auto& c : a.animal().components())
            if (!needs) needs = clipNeedsOf(*c);
        ASSERT_TRUE(needs);
        ASSERT_FALSE(needs->clips.empty());
        for (const NamedClip& needed : needs->clips) {
            const std::string& name = needed.clip;
            const AnimClip* clip = nullptr;
            for (const AnimClip& c : a.clips().clips)
                if (c.name == name) clip = &c;
            // Fatal, because the clip is dereferenced next.
            ASSERT_NE(clip, nullptr) << name;
            EXPECT_GT(clip->trackCount(), 2u) << name << " moves the skeleton";
        }
    }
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
        // For an unknown name only the return value is checked, not what happens to the kind
        // passed in.
        if (k.known) {
            EXPECT_EQ(kind, k.kind) << k.name;
        }
    }
}

TEST(AnimalModel, ACrossFadeDrawsBetweenItsClips) {
    const AnimalModel& m = AnimalModel::of(AnimalKind::Lion);
    const int head = m.partIndex("head");
    Posed roaring("Lion"), walking("Lion"), mixing("Lion");
    const float roarY = partOrigin(roaring.at("roar", 1.f), head).y;
    const float walkY = partOrigin(walking.at("Walk", 0.1f), head).y;
    // Roar runs to 0.9 s, then 0.1 s of a 0.2 s fade passes, which brings roar to 1.0 s and Walk
    // to 0.1 s. Those are the times at which the two unmixed lions were sampled.
    mixing.at("roar", 0.9f);
    mixing.fadeTo("Walk", 0.2f);
    const float mixedY = partOrigin(mixing.advance(0.1f), head).y;  // half way through the fade
    // The centimetre of margin on both sides rules out a pose that is simply one of the two clips,
    // and needs their head heights to differ by more than 2 cm.
    EXPECT_GT(mixedY, std::min(roarY, walkY) + 0.01f);
    EXPECT_LT(mixedY, std::max(roarY, walkY) - 0.01f);
}

} // namespace
} // namespace tg
