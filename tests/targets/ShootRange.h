#pragma once
// The shooting range: a scene with the game manager, the level manager, the kit's manager,
// a wind holder, the action camera with two presets, a score display and a player with a
// gun. Tests put targets in it, fire bullets from the template and run whole physics steps.

#include "animals/AnimalMovement.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/audio/AudioBus.h"
#include "platform/kit/ActionCamera.h"
#include "platform/kit/ActionPreset.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "targets/Brenn_Bullet.h"
#include "targets/Brenn_BulletHiter.h"
#include "targets/Brenn_Environment.h"
#include "targets/DamageManager.h"
#include "targets/Hit_Body_Beer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tg::test {

/// A receiver that counts its hits and where they were, and does what the base does.
class CountingReceiver : public Brenn_BulletHiter {
public:
    int hits = 0;
    std::vector<Vec3> points;
    void OnHit(const RayHit& hit, Brenn_Bullet& bullet) override {
        ++hits;
        points.push_back(hit.point);
        Brenn_BulletHiter::OnHit(hit, bullet);
    }
};

class ShootRange : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TG_TEST_SCENES_DIR, {}, 1}};
    static constexpr float kStep = 0.02f;
    static constexpr int kManyTargets = 10;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Gun::showCrosshair = true;
        engine.settings().setInt("StartDeerlevel", 1);
        ASSERT_TRUE(engine.loadSceneNow("shoot_range"));
        // Enough targets left that no kill of a test completes the level.
        LevelManager::deers = kManyTargets;
    }
    void TearDown() override { Log::setEcho(true); }

    SceneObject* obj(const std::string& path) const {
        SceneObject* o = engine.scene()->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    ActionPreset* follow() const { return obj("/ActionCam/Follow")->get<ActionPreset>(); }
    void withoutActionCamera() { obj("/ActionCam")->setActive(false); }
    float timeScale() { return engine.time().timeScale; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.f / 60.f);
    }
    /// A frame that runs the before-first-frame hooks and no physics step.
    void startFrame() { engine.runFrame(0.f); }
    /// Frames of 0.02 s until `n` more physics steps have run (slow motion takes more frames).
    void steps(int n) {
        const auto until = engine.physics().stepCount() + static_cast<std::uint64_t>(n);
        for (int guard = 0; engine.physics().stepCount() < until && guard < 100000; ++guard) engine.runFrame(kStep);
    }
    /// Frames of 1/60 s until `s` seconds of game time have passed (or time stands still).
    void gameSeconds(double s) {
        const double until = engine.time().time + s;
        for (int guard = 0; engine.time().time + 1e-9 < until && guard < 100000; ++guard) {
            if (engine.time().timeScale <= 0.f) return;
            engine.runFrame(1.f / 60.f);
        }
    }

    /// A bullet from the template at `from`, flying along `dir`; it starts in the next frame.
    Brenn_Bullet* shoot(const Vec3& from, const Vec3& dir = Vec3(0, 0, 1), bool gravity = false) {
        SceneObject* o = engine.instantiate(*engine.loadTemplate("shoot_bullet"), from, lookRotation(glm::normalize(dir)));
        EXPECT_NE(o, nullptr);
        o->get<RigidBody>()->useGravity = gravity;
        return o->get<Brenn_Bullet>();
    }
    static RigidBody* body(Brenn_Bullet* b) { return b->object().get<RigidBody>(); }

    /// A box collider; with `parent` it sits in that tree at a world position.
    SceneObject* box(const std::string& name, const Vec3& at, const Vec3& size = Vec3(1, 2, 0.5f),
                     const std::string& tag = "Untagged", SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->setTag(tag);
        o->setPosition(at);
        o->add<BoxCollider>()->size = size;
        return o;
    }
    /// A box that counts the bullet hits it gets.
    CountingReceiver* target(const std::string& name, const Vec3& at, const std::string& tag = "Untagged",
                             const Vec3& size = Vec3(1, 2, 0.5f)) {
        return box(name, at, size, tag)->add<CountingReceiver>();
    }
    /// An animal root with a damage manager (hp, one dead body) and no zones yet.
    DamageManager* animal(const std::string& name, const Vec3& at, int hp = 100) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        auto* dm = o->add<DamageManager>();
        dm->hp = hp;
        dm->deadbody = {TemplateRef{"shoot_deer_dead", engine.loadTemplate("shoot_deer_dead")}};
        return dm;
    }
    /// A hit zone in an animal's tree, a thin box across the line of fire.
    Hit_Body_Beer* zone(DamageManager* owner, const std::string& name, const Vec3& at, float mult = 1.f, int suffix = 0,
                        const std::string& sound = "") {
        auto* z = box(name, at, Vec3(1, 2, 0.2f), "Untagged", &owner->object())->add<Hit_Body_Beer>();
        z->DamageMult = mult;
        z->Suffix = suffix;
        if (!sound.empty()) z->Sounds = {sound};
        return z;
    }
    /// A lion whose movement is switched off (only its alarm flag matters), with an alarm
    /// collider ("stg") at `at`.
    AnimalMovement* lionWithAlarm(const Vec3& at) {
        SceneObject* lion = engine.createObject("Lion");
        lion->setActive(false);
        auto* mover = lion->add<AnimalMovement>();
        mover->setEnabled(false);
        lion->setActive(true);
        box("Alarm", at, Vec3(6, 6, 1), "stg", lion);
        return mover;
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        engine.scene()->forEach([&](SceneObject& o) { n += o.name() == name && !o.destroyed() ? 1 : 0; });
        return n;
    }
    SceneObject* findNamed(const std::string& name) const {
        SceneObject* found = nullptr;
        engine.scene()->forEach([&](SceneObject& o) {
            if (!found && o.name() == name && !o.destroyed()) found = &o;
        });
        return found;
    }
    /// Clips asked of the audio bus, in order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& e : engine.service<AudioBus>().history) out.push_back(e.clip);
        return out;
    }
};

} // namespace tg::test
