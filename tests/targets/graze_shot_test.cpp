// A grazing deer is shot where it is drawn: the shipped deer, pausing in its graze clip with
// its head down in the grass, takes a bullet aimed at its drawn head or at its brain marker in
// the head zone, and a bullet through the air where its head stood while it looked up hits
// nothing. So does the protected deer, which grazes where it stands: a shot over it no longer
// hits it (and so no longer fails the mission).

#include "animals/DeerMovement.h"
#include "animals/WaypointGroup.h"
#include "app/render/AnimalModel.h"
#include "app/render/SceneView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "targets/Brenn_Bullet.h"
#include "targets/DamageManager.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

struct Grazer {
    const char* templ;
    int state;  // the movement's state that grazes: the deer's pause, the protected deer's walk
};

class GrazeShot : public ::testing::TestWithParam<Grazer> {
protected:
    Engine engine{EngineConfig{TG_SHIPPED_SCENES_DIR, {}, 1}};
    SceneObject* deer = nullptr;
    DamageManager* damage = nullptr;
    static constexpr int kHp = 100000;

    void SetUp() override {
        Log::setEcho(false);
        engine.newEmptyScene("graze");
        SceneObject* ground = engine.createObject("Ground");
        ground->setPosition(Vec3(0, -0.5f, 0));
        ground->add<BoxCollider>()->size = Vec3(200, 1, 200);
        SceneObject* route = engine.createObject("Route");
        engine.createObject("WP0", route)->setPosition(Vec3(0, 0, 60));
        route->add<WaypointGroup>();
        deer = engine.instantiate(*engine.loadTemplate(GetParam().templ), Vec3(0, 0.02f, 0), Quat(1, 0, 0, 0));
        ASSERT_NE(deer, nullptr);
        damage = deer->get<DamageManager>();
        damage->hp = kHp;
        // It grazes where it stands for as long as the test lasts.
        auto* move = deer->get<DeerMovement>();
        move->timethink = 1000000;
        move->state = GetParam().state;
    }
    void TearDown() override { Log::setEcho(true); }

    void seconds(float s) {
        for (int i = 0; i < int(s * 60.f + 0.5f); ++i) engine.runFrame(1.f / 60.f);
    }
    /// The deer's head as the renderer draws it: on the head's own axis, half way along its
    /// mesh from the back of the skull to the tip of the muzzle.
    Vec3 drawnHead() {
        WorldView view;
        collectWorld(engine, 1.f, view);
        const AnimalModel& m = AnimalModel::of(AnimalKind::Deer);
        const int head = m.partIndex("head");
        for (const ModelDraw& d : view.models)
            if (d.animal) {
                const Mesh::Bounds b = m.parts()[std::size_t(head)].mesh.bounds();
                const Vec4 middle(0.f, 0.f, 0.5f * (b.min.z + b.max.z), 1.f);
                return Vec3(d.world * view.poses[std::size_t(d.pose + head)] * middle);
            }
        ADD_FAILURE() << "no deer drawn";
        return Vec3(0);
    }
    /// Fires a bullet from 15 m to the deer's left at `target`, and lets it fly; the damage done.
    int shootAt(const Vec3& target) {
        const int before = damage->hp;
        const Vec3 from = target + Vec3(-15, 0, 0);
        SceneObject* b = engine.instantiate(*engine.loadTemplate("Bullet1"), from, lookRotation(glm::normalize(target - from)));
        b->get<RigidBody>()->useGravity = false;
        seconds(0.5f);
        return before - damage->hp;
    }
    int bulletDamage() { return engine.loadTemplate("Bullet1")->get<Brenn_Bullet>()->Damage; }
};

TEST_P(GrazeShot, TheHeadZoneIsWhereTheDrawnHeadIsAndNotWhereItStood) {
    seconds(0.2f);
    const Vec3 standingHead = drawnHead();
    SceneObject* headZone = deer->find("Armature/Hips/Spine/Chest/Neck/Head/HeadZone");
    SceneObject* brain = deer->find("Armature/Hips/Spine/Chest/Neck/Head/Skull/BrainMarker");
    ASSERT_TRUE(headZone && brain);
    EXPECT_LT(glm::length(headZone->position() - standingHead), 0.15f) << "looking up, the zone holds the head";

    seconds(2.3f);  // well into the graze: the muzzle in the grass
    const Vec3 grazingHead = drawnHead();
    EXPECT_LT(grazingHead.y, standingHead.y - 0.8f);
    EXPECT_LT(headZone->position().y, 0.5f) << "the head zone went down with the head";
    EXPECT_LT(glm::length(headZone->position() - grazingHead), 0.15f);
    EXPECT_LT(glm::length(brain->position() - grazingHead), 0.15f) << "so did the brain marker";

    // A head shot is four times the bullet's damage; only the head zone is on these rays.
    const int head = 4 * bulletDamage();
    EXPECT_EQ(shootAt(grazingHead), head) << "a shot at the drawn head";
    EXPECT_EQ(shootAt(brain->position()), head) << "a shot at the brain marker";
    EXPECT_EQ(shootAt(standingHead), 0) << "a shot through the air where the head stood";
    EXPECT_TRUE(deer->activeInTree());
}

INSTANTIATE_TEST_SUITE_P(Deer, GrazeShot, ::testing::Values(Grazer{"Deer", 1}, Grazer{"PreyDeer", 0}),
                         [](const auto& info) { return std::string(info.param.templ); });

} // namespace
} // namespace tg::test
