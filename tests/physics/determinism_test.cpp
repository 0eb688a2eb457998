// The same scene stepped the same way ends the same, to the last bit: replays, the bot and
// the scenario tests depend on it.

#include "physics/PhysicsFixture.h"

#include <cstring>

namespace tg::test {
namespace {

/// Walks its mover round a circle, a different one for each walker.
class Circler : public Component {
public:
    // Seconds added to the clock, which are also radians on the circle: walkers with phases 0 to 4
    // head different ways at the same moment.
    float phase = 0.f;
    void onFrame() override {
        // Taken from the engine's clock, not the machine's, so replays get the same path. At speed
        // 3 and one radian a second an unobstructed circle has a radius of 3 units.
        const float t = static_cast<float>(engine().time().time) + phase;
        const float dt = engine().time().deltaTime;
        if (auto* m = get<CharacterMover>()) m->move(Vec3(std::cos(t) * 3.f, -5.f, std::sin(t) * 3.f) * dt);
    }
};

// Folds n bytes into h, xor before multiply, so the result depends on their order; passing the
// returned value back in chains several blocks.
std::uint64_t mix(std::uint64_t h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Hashes raw float bytes, so a difference in the last bit shows. Two runs can be compared only if
// forEach visits the objects in the same order in both.
std::uint64_t hashTransforms(const Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    engine.scene()->forEach([&](SceneObject& o) {
        const Vec3 p = o.position();
        const Quat q = o.rotation();
        h = mix(h, &p, sizeof p);
        h = mix(h, &q, sizeof q);
    });
    return h;
}

/// Terrain, a pile of falling bodies, walkers and a zone; stepped 600 times.
std::uint64_t runScene(int frames, std::uint64_t* before = nullptr) {
    Engine engine{EngineConfig{}};
    engine.newEmptyScene("determinism");
    SceneObject* ground = engine.createObject("ground");
    ground->setPosition(Vec3(-32, 0, -32));
    auto* t = ground->add<Terrain>();
    t->resolution = 65;
    t->size = Vec3(64, 6, 64);
    t->featureSize = 16.f;
    t->seed = 11;
    ground->add<TerrainCollider>();
    for (int i = 0; i < 24; ++i) {
        SceneObject* o = engine.createObject("body" + std::to_string(i));
        // Five to a row and each higher than the last, so the bodies land one after another: body
        // 7 starts at x = 0.2, y = 12.9, z = -0.9.
        o->setPosition(Vec3(static_cast<float>(i % 5) * 1.1f - 2.f, 8.f + static_cast<float>(i) * 0.7f,
                            static_cast<float>(i / 5) * 1.1f - 2.f));
        o->setRotation(glm::angleAxis(0.3f * static_cast<float>(i), glm::normalize(Vec3(1, 2, 3))));
        if (i % 3 == 0) o->add<SphereCollider>()->radius = 0.4f;
        else o->add<BoxCollider>()->size = Vec3(0.8f, 0.5f, 1.f);
        auto* b = o->add<RigidBody>();
        b->drag = 0.1f * static_cast<float>(i % 4);
    }
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = engine.createObject("walker" + std::to_string(i));
        o->setPosition(Vec3(static_cast<float>(i) * 4.f - 8.f, 8.f, 6.f));
        auto* m = o->add<CharacterMover>();
        m->radius = 0.4f;
        m->height = 1.6f;
        m->center = Vec3(0, 0.8f, 0);
        o->add<Circler>()->phase = static_cast<float>(i);
    }
    SceneObject* zone = engine.createObject("zone");
    zone->add<BoxCollider>()->isTrigger = true;
    zone->get<BoxCollider>()->size = Vec3(6, 4, 6);
    if (before) *before = hashTransforms(engine);
    for (int i = 0; i < frames; ++i) engine.runFrame(0.02f);
    return hashTransforms(engine);
}

TEST(PhysicsDeterminism, TheSameSceneEndsTheSameInFreshEngines) {
    Log::setEcho(false);
    std::uint64_t start = 0;
    const std::uint64_t first = runScene(600, &start);
    const std::uint64_t second = runScene(600);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, start) << "things did move";
    // The walkers keep circling, so one frame fewer must give another hash; equality here would
    // mean a scene at rest, where a match proves little.
    EXPECT_NE(runScene(599), first) << "and were still moving near the end";
    Log::setEcho(true);
}

} // namespace
} // namespace tg::test
