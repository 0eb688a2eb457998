// What the physics world costs the game: the bullet's all-hits rays (short ones each step and
// long ones across the whole level), a frame of many walking animals, and one physics step.

#include "support/BenchSupport.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Terrain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tg {
namespace {

// A fixed sequence, so every run measures the same rays.
struct Lcg {
    std::uint32_t s = 12345u;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) * (1.f / 16777216.f);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

/// A level: a terrain of `samples` per side over `extent` units, with 500 colliders standing on it
/// (rocks, trees, animals' hit zones) and, when asked, movers.
struct Level {
    std::unique_ptr<Engine> engine;
    Terrain* terrain = nullptr;
    std::vector<CharacterMover*> movers;

    Level(int samples, float extent, int moverCount, float spread = 200.f) {
        Log::setEcho(false);
        engine = std::make_unique<Engine>(EngineConfig{});
        engine->newEmptyScene("bench");
        SceneObject* ground = engine->createObject("ground");
        ground->setPosition(Vec3(-extent * 0.5f, 0, -extent * 0.5f));
        terrain = ground->add<Terrain>();
        terrain->resolution = samples;
        terrain->size = Vec3(extent, 40, extent);
        terrain->featureSize = extent / 8.f;
        terrain->generate();
        ground->add<TerrainCollider>();

        Lcg r;
        spread = std::min(extent * 0.5f, spread);  // half the play area where things stand
        for (int i = 0; i < 500; ++i) {
            SceneObject* o = engine->createObject("thing");
            const float x = r.range(-spread, spread), z = r.range(-spread, spread);
            o->setPosition(Vec3(x, terrain->heightAt(x, z) + 1.f, z));
            o->setRotation(glm::angleAxis(r.range(0, 6.28f), Vec3(0, 1, 0)));
            switch (i % 3) {
            case 0: o->add<BoxCollider>()->size = Vec3(r.range(0.5f, 3), r.range(0.5f, 3), r.range(0.5f, 3)); break;
            case 1: o->add<SphereCollider>()->radius = r.range(0.3f, 1.5f); break;
            default: o->add<CapsuleCollider>()->height = r.range(1.f, 4.f); break;
            }
            if (i % 10 == 0) o->setLayer(2);
        }
        for (int i = 0; i < moverCount; ++i) {
            SceneObject* o = engine->createObject("animal");
            const float x = r.range(-spread, spread), z = r.range(-spread, spread);
            o->setPosition(Vec3(x, terrain->heightAt(x, z) + 0.05f, z));
            auto* m = o->add<CharacterMover>();
            m->radius = 0.4f;
            m->height = 1.6f;
            m->center = Vec3(0, 0.8f, 0);
            movers.push_back(m);
        }
        engine->runFrame(0.02f);
    }
};

/// The bullet's ray of one step: 40 units through a crowded 100 x 100 play area, all hits,
/// sorted by distance.
void BM_RaycastAllShort(benchmark::State& state) {
    Level level(257, 512.f, 0, 50.f);
    PhysicsWorld& w = level.engine->physics();
    Lcg r;
    std::vector<RayHit> hits;
    std::size_t total = 0;
    const bench::LoopAllocations allocations;
    for (auto _ : state) {
        const float x = r.range(-50, 50), z = r.range(-50, 50);
        const Vec3 from(x, level.terrain->heightAt(x, z) + r.range(0.5f, 3.f), z);
        const Vec3 dir = glm::normalize(Vec3(r.range(-1, 1), r.range(-0.1f, 0.02f), r.range(-1, 1)));
        w.raycastAll(from, dir, 40.f, hits);
        std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
        total += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    allocations.report(state);
    state.counters["hits/ray"] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastAllShort);

/// The detection ray at the shot: 2000 units across a 1024 x 1024 heightfield, all hits.
void BM_RaycastAllLong(benchmark::State& state) {
    Level level(1025, 2048.f, 0);
    PhysicsWorld& w = level.engine->physics();
    Lcg r;
    std::vector<RayHit> hits;
    std::size_t total = 0;
    const bench::LoopAllocations allocations;
    for (auto _ : state) {
        const float a = r.range(0, 6.28f);
        const Vec3 from(std::cos(a) * 900.f, 60.f, std::sin(a) * 900.f);
        const Vec3 dir = glm::normalize(Vec3(-std::cos(a) + r.range(-0.3f, 0.3f), r.range(-0.06f, 0.f), -std::sin(a) + r.range(-0.3f, 0.3f)));
        w.raycastAll(from, dir, 2000.f, hits);
        total += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    allocations.report(state);
    state.counters["hits/ray"] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastAllLong);

/// The nearest hit of a long ray, as an animal's or a shooter's line-of-sight test would ask.
void BM_RaycastNearestLong(benchmark::State& state) {
    Level level(1025, 2048.f, 0);
    PhysicsWorld& w = level.engine->physics();
    Lcg r;
    RayHit hit;
    const bench::LoopAllocations allocations;
    for (auto _ : state) {
        const float a = r.range(0, 6.28f);
        const Vec3 from(std::cos(a) * 900.f, 60.f, std::sin(a) * 900.f);
        const Vec3 dir = glm::normalize(Vec3(-std::cos(a), r.range(-0.06f, 0.f), -std::sin(a)));
        benchmark::DoNotOptimize(w.raycast(from, dir, 2000.f, hit));
    }
    allocations.report(state);
}
BENCHMARK(BM_RaycastNearestLong);

/// One frame of 200 animals walking over the terrain among the 500 colliders.
void BM_Movers200OneFrame(benchmark::State& state) {
    Level level(257, 512.f, 200);
    Lcg r;
    std::vector<Vec3> wish;
    for (std::size_t i = 0; i < level.movers.size(); ++i) wish.push_back(Vec3(r.range(-1, 1), 0, r.range(-1, 1)) * 3.f);
    const float dt = 1.f / 60.f;
    int frame = 0;
    const bench::LoopAllocations allocations;
    for (auto _ : state) {
        const float turn = (frame++ % 240) < 120 ? 1.f : -1.f;  // back and forth, so they stay in the play area
        for (std::size_t i = 0; i < level.movers.size(); ++i) level.movers[i]->move(Vec3(wish[i].x * turn, -2.f, wish[i].z * turn) * dt);
    }
    allocations.report(state);
    state.counters["movers"] = static_cast<double>(level.movers.size());
}
BENCHMARK(BM_Movers200OneFrame)->Unit(benchmark::kMicrosecond);

/// One physics step of the level with 500 colliders, 200 movers and 30 falling bodies.
void BM_StepLevel(benchmark::State& state) {
    Level level(257, 512.f, 200);
    Lcg r;
    for (int i = 0; i < 30; ++i) {
        SceneObject* o = level.engine->createObject("body");
        const float x = r.range(-50, 50), z = r.range(-50, 50);
        o->setPosition(Vec3(x, level.terrain->heightAt(x, z) + r.range(2, 10), z));
        o->add<BoxCollider>();
        o->add<RigidBody>();
    }
    PhysicsWorld& w = level.engine->physics();
    const bench::LoopAllocations allocations;
    for (auto _ : state) w.step(0.02f);
    allocations.report(state);
}
BENCHMARK(BM_StepLevel)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tg
