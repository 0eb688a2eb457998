#pragma once
// A running engine with an empty scene, helpers to put colliders in it, and a component that
// writes down every physics notice its object receives.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Terrain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tg::test {

/// Notes every notice as "kind other-object-name".
class NoticeLog : public Component {
public:
    std::vector<std::string> lines;
    void onTriggerEnter(Collider& o) override { lines.push_back("enter " + o.object().name()); }
    void onTriggerStay(Collider& o) override { lines.push_back("stay " + o.object().name()); }
    void onTriggerExit(Collider& o) override { lines.push_back("exit " + o.object().name()); }
    void onContact(Collider& o) override { lines.push_back("contact " + o.object().name()); }
    void onMoverBump(Collider& o) override { lines.push_back("bump " + o.object().name()); }
    int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    int countPrefix(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

/// Walks its mover every frame: `wish` units per second across, pressed down like the animals do.
class Walk : public Component {
public:
    Vec3 wish{0, 0, 0};
    float press = 4.f;
    void onFrame() override {
        const float dt = engine().time().deltaTime;
        if (auto* m = get<CharacterMover>()) m->move(Vec3(wish.x, -press, wish.z) * dt);
    }
};

struct PhysicsFixture : ::testing::Test {
    Engine engine{EngineConfig{}};

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        engine.newEmptyScene("test");
    }
    void TearDown() override { Log::setEcho(true); }

    PhysicsWorld& world() { return engine.physics(); }

    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.02f);
    }

    SceneObject* box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(pos);
        auto* b = o->add<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    SceneObject* sphere(const std::string& name, const Vec3& pos, float radius, bool trigger = false) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(pos);
        auto* s = o->add<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return o;
    }
    /// A floor whose top face is y = 0.
    SceneObject* floor(float extent = 60.f) { return box("floor", Vec3(0, -0.5f, 0), Vec3(extent, 1, extent)); }

    /// A mover with its feet at the object's origin.
    CharacterMover* mover(const std::string& name, const Vec3& feet, float radius = 0.4f, float height = 1.8f) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(feet);
        auto* m = o->add<CharacterMover>();
        m->radius = radius;
        m->height = height;
        m->center = Vec3(0, height * 0.5f, 0);
        return m;
    }
};

} // namespace tg::test
