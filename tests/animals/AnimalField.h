#pragma once
// A small flat field driven headless at 60 frames a second with a fixed seed: a route of five
// waypoints, a player with health, the protected deer, the game manager's object (which counts
// "PreyDeath" reports) and an obstacle patch that starts switched off. Animals are copies of
// the animal_* templates placed by the tests.

#include "animals/WaypointAnimal.h"
#include "mission/LevelManager.h"
#include "mission/SelfDamage.h"
#include "platform/SceneLoader.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioBus.h"
#include "platform/ui/Image.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tg::test {

/// Stands in for the game manager: counts the "PreyDeath" reports it receives.
class PreyDeathCounter : public Component {
public:
    static int count;
    void PreyDeath() { ++count; }
};

inline constexpr float kFieldFrame = 1.f / 60.f;
inline constexpr float kHitDamage = 0.01f;  // the player damage of every attacker in these tests

class AnimalField : public SceneFixture {
protected:
    AnimalField() : SceneFixture(TG_TEST_SCENES_DIR, 7) {}

    void SetUp() override {
        SceneFixture::SetUp();
        PreyDeathCounter::count = 0;
        LevelManager::deers = 0;
        engine.settings().setInt("StartDeerlevel", 1);
        ASSERT_TRUE(engine.loadSceneNow(sceneName()));
    }
    virtual std::string sceneName() const { return "animal_field"; }

    SceneObject* waypoint(int i) const { return obj("/Route/WP" + std::to_string(i)); }
    SceneObject* player() const { return obj("/Player"); }
    void putPlayer(const Vec3& p) const { player()->setPosition(p); }

    /// Hits the player has taken so far (each one takes kHitDamage off a full bar).
    int hits() const {
        const float fill = obj("/HealthBar")->get<Image>()->fillAmount();
        return static_cast<int>(std::lround((1.f - fill) / kHitDamage));
    }
    int sounds(const std::string& clip) { return engine.service<AudioBus>().playCount(clip); }

    SceneObject* copy(const std::string& templ, const Vec3& at, const Quat& rot = Quat(1, 0, 0, 0)) {
        auto proto = engine.loadTemplate(templ);
        EXPECT_NE(proto, nullptr) << templ;
        return proto ? engine.instantiate(*proto, at, rot) : nullptr;
    }

    /// A copy of the bare animal body with a movement class of the family and test tuning:
    /// walks at 3, runs at 5, alarmed within 15, attacks within 2 every 0.5 s.
    WaypointAnimal* beast(const std::string& cls, const Vec3& at) {
        SceneObject* o = copy("animal_beast", at);
        const ClassInfo* info = Registry::find(cls);
        EXPECT_NE(info, nullptr) << cls;
        auto* a = dynamic_cast<WaypointAnimal*>(o->add(*info));
        a->moveSpeed = 3.f;
        a->runSpeed = 5.f;
        a->minDist = 1.f;
        a->IdlePose = {"Idle", "Idle2"};
        a->attackAnimations = {"attack0", "attack1", "attack2"};
        a->preyAttackAnim = "preyBite";
        a->chaseDistance = 15.f;
        a->attackDistance = 2.f;
        a->preyAttackDist = 2.f;
        a->attackTime = 0.5f;
        a->playerDamage = kHitDamage;
        set(*a, soundsField(cls), nlohmann::json::array({"roarSound", "biteSound"}));
        return a;
    }
    static std::string soundsField(const std::string& cls) {
        if (cls == "LoinMovement" || cls == "BearMovement") return "loinSounds";
        if (cls == "WolfMovement") return "wolfSounds";
        return "animalSounds";
    }
    /// Sets a field by its registered name, as a scene would.
    void set(Component& c, const std::string& field, const nlohmann::json& value) {
        LoadContext ctx;
        ctx.engine = &engine;
        ctx.resolve = [this](const std::string& p) { return engine.scene()->findPath(p); };
        SceneLoader::setField(c, field, value, ctx);
    }
    static ClipAnimation* clipsOf(const Component& c) { return c.object().get<ClipAnimation>(); }

    static Vec3 flat(const Vec3& v) { return Vec3(v.x, 0.f, v.z); }
    static float flatDistance(const SceneObject& a, const SceneObject& b) {
        return glm::distance(flat(a.position()), flat(b.position()));
    }
};

} // namespace tg::test
