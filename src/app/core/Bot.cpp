#include "app/core/Bot.h"

#include "mission/LevelManager.h"
#include "mission/TextTyper.h"
#include "platform/Engine.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "targets/Brenn_Bullet.h"
#include "targets/DamageManager.h"
#include "targets/Hit_Body_Beer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

namespace tg {

bool pressBriefingButton(Engine&, Input& input) {
    LevelManager* lm = LevelManager::instance.get();
    TextTyper* typer = lm ? lm->object().get<TextTyper>() : nullptr;
    SceneObject* b = typer ? typer->button.get() : nullptr;
    Button* button = b ? b->get<Button>() : nullptr;
    if (!button || !button->pressable()) return false;
    input.press(uniquePath(*b));
    return true;
}

void IdlePlayer::beforeFrame(Engine& engine, Input& input) {
    if (!dismissed_) dismissed_ = pressBriefingButton(engine, input);
}

namespace {

// A practised hunter, not a machine: it takes a moment to pick up a new target, turns the
// view at a hand's pace and holds the scope steady on the zone before it squeezes the trigger.
constexpr float kReaction = 1.2f;      // real seconds before turning to a new target
constexpr float kTurnRate = 90.f;      // degrees a second
constexpr float kSettle = 0.8f;        // real seconds on target before firing
constexpr float kSway = 0.05f;         // degrees: the spread of a held rifle's aim, shot to shot
constexpr float kPreyClearance = 2.0f; // metres the line of fire keeps from the protected deer
constexpr float kPastTarget = 30.f;    // metres beyond the target that the line must keep clear

/// Which zone to aim at first: the head, then the heart, the neck, the body.
int zonePreference(const std::string& name) {
    if (name.find("Head") != std::string::npos) return 0;
    if (name.find("Heart") != std::string::npos) return 1;
    if (name.find("Neck") != std::string::npos) return 2;
    return 3;
}

Vec3 centreOf(const SceneObject& o) {
    if (const Collider* c = o.get<Collider>()) return c->bounds().center();
    return o.position();
}

float distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::distance(p, a + ab * t);
}

struct Aim {
    SceneObject* animal = nullptr;
    SceneObject* zone = nullptr;  // nullptr: nothing of it is in sight
    Vec3 point{0};
    float distance = 0.f;
};

/// The bot: everything it knows is what a player standing there could see.
class BotPlayer : public MissionPlayer {
public:
    void beforeFrame(Engine& engine, Input& input) override {
        engine_ = &engine;
        input_ = &input;
        if (!dismissed_) {
            dismissed_ = pressBriefingButton(engine, input);
            return;
        }
        Time& time = engine.time();
        if (time.timeScale <= 0.f) return;  // paused, or the mission is over
        PlayerController* player = PlayerController::active(engine);
        if (!player) return;
        Gun* gun = player->object().getInChildren<Gun>();
        Camera* cam = player->camera();
        if (!gun || !cam) return;

        trackMotion();
        std::optional<Aim> aim = chooseTarget(*player);
        const double now = time.unscaledTime;
        if (!aim) {
            settledSince_ = -1.0;
            return;
        }
        if (aim->animal != current_.get()) {
            current_ = Ref<SceneObject>(aim->animal);
            pickedUpAt_ = now;
            settledSince_ = -1.0;
        }
        if (now - pickedUpAt_ < kReaction) return;
        zoomFor(*gun, aim->distance);
        const Vec3 eye = player->eyePosition();
        if (!aim->zone) {
            hold(*aim, "nothing of it in sight");
            turnToward(*player, aim->point);
            settledSince_ = -1.0;
            return;
        }
        const Vec3 lead = swayed(leadPoint(*gun, *aim, eye), eye);
        const float remaining = turnToward(*player, lead);
        if (remaining > tolerance(*aim)) {
            settledSince_ = -1.0;
            return;
        }
        if (settledSince_ < 0.0) settledSince_ = now;
        if (now - settledSince_ < kSettle) return;
        if (!gun->canFire()) return;
        if (!lineClear(eye, lead)) {
            hold(*aim, "the protected deer is near the line of fire");
            return;
        }
        input.fire = true;
        trace(*aim, lead);
        settledSince_ = -1.0;
        newSway();
    }

private:
    // ---- what the bot sees ----

    /// Living animals and shooters of the running mission, and the protected deer if there is one.
    void survey(std::vector<SceneObject*>& targets, SceneObject*& prey) const {
        prey = engine_->findWithTag("prey");
        std::vector<DamageManager*> bodies;
        engine_->findComponents(bodies);
        for (DamageManager* d : bodies) {
            SceneObject& o = d->object();
            if (&o == prey || (prey && o.isDescendantOf(prey))) continue;
            targets.push_back(&o);
        }
    }

    /// True when the sight line from the eye to `point` meets the animal before anything else.
    bool visible(const Vec3& eye, const Vec3& point, const SceneObject& animal) const {
        const Vec3 d = point - eye;
        const float len = glm::length(d);
        if (len <= 0.01f) return true;
        std::vector<RayHit> hits;
        engine_->physics().raycastAll(eye, d / len, len + 0.5f, hits);
        const RayHit* nearest = nullptr;
        for (const RayHit& h : hits) {
            if (!h.object) continue;
            if (h.object->tag() == "Player" || h.object->tag() == "MainCamera") continue;
            if (h.collider && h.collider->isTrigger && !h.collider->get<Hit_Body_Beer>() &&
                !componentOnObject(*h.object, "Hit_Body_Deer"))
                continue;  // guarded zones and other triggers are not seen
            if (!nearest || h.distance < nearest->distance) nearest = &h;
        }
        return !nearest || nearest->object == &animal || nearest->object->isDescendantOf(&animal);
    }

    static bool componentOnObject(const SceneObject& o, const char* cls) {
        for (const auto& c : o.components())
            if (c->classInfo().isA(cls)) return true;
        return false;
    }

    /// The best zone of `animal` the bot can see, by preference.
    std::optional<Aim> bestZone(SceneObject& animal, const Vec3& eye) const {
        std::vector<Hit_Body_Beer*> zones;
        animal.getAllInChildren(zones);
        std::sort(zones.begin(), zones.end(), [](Hit_Body_Beer* a, Hit_Body_Beer* b) {
            return zonePreference(a->object().name()) < zonePreference(b->object().name());
        });
        for (Hit_Body_Beer* z : zones) {
            if (!z->isActiveAndEnabled()) continue;
            const Vec3 p = centreOf(z->object());
            if (!visible(eye, p, animal)) continue;
            // A target that runs fast is easier to hit in the chest than in the head.
            if (zonePreference(z->object().name()) == 0 && speedOf(z->object()) > 2.5f) continue;
            Aim a;
            a.animal = &animal;
            a.zone = &z->object();
            a.point = p;
            a.distance = glm::distance(eye, p);
            return a;
        }
        return std::nullopt;
    }

    std::optional<Aim> chooseTarget(PlayerController& player) {
        std::vector<SceneObject*> targets;
        SceneObject* prey = nullptr;
        survey(targets, prey);
        if (targets.empty()) return std::nullopt;
        const Vec3 eye = player.eyePosition();
        const Vec3 me = player.object().position();
        // Protect the deer: the hunter nearest to it first. Otherwise the nearest to the player,
        // which is the one that reaches the player first.
        auto threat = [&](const SceneObject* o) {
            return prey ? glm::distance(o->position(), prey->position()) : glm::distance(o->position(), me);
        };
        std::sort(targets.begin(), targets.end(), [&](const SceneObject* a, const SceneObject* b) {
            return threat(a) < threat(b);
        });
        for (SceneObject* t : targets)
            if (auto a = bestZone(*t, eye)) return a;
        // Nothing in sight: face the nearest so it is in view once it comes out.
        Aim a;
        a.animal = targets.front();
        a.point = centreOf(*a.animal);
        a.distance = glm::distance(eye, a.point);
        return a;
    }

    // ---- aiming ----

    /// Follows each zone from frame to frame to know how fast it moves.
    void trackMotion() {
        const double now = engine_->time().time;
        for (auto it = motion_.begin(); it != motion_.end();) {
            SceneObject* o = it->second.object.get();
            if (!o || !o->activeInTree()) {
                it = motion_.erase(it);
                continue;
            }
            Track& t = it->second;
            const Vec3 p = centreOf(*o);
            const double dt = now - t.time;
            if (dt > 1e-4) {
                const Vec3 v = (p - t.position) / static_cast<float>(dt);
                t.velocity = t.seen ? glm::mix(t.velocity, v, 0.5f) : v;
                t.seen = true;
                t.position = p;
                t.time = now;
            }
            ++it;
        }
    }

    Vec3 velocityOf(SceneObject& zone) {
        auto it = motion_.find(zone.id());
        if (it == motion_.end()) {
            Track t;
            t.object = Ref<SceneObject>(&zone);
            t.position = centreOf(zone);
            t.time = engine_->time().time;
            motion_.emplace(zone.id(), t);
            return Vec3(0);
        }
        return it->second.velocity;
    }

    float speedOf(SceneObject& zone) const {
        auto it = motion_.find(zone.id());
        return it == motion_.end() ? 0.f : glm::length(Vec3(it->second.velocity.x, 0, it->second.velocity.z));
    }

    /// Where to look so the bullet meets the zone: ahead of a moving target, above a far one.
    Vec3 leadPoint(Gun& gun, const Aim& aim, const Vec3& eye) {
        float speed = 800.f;
        bool gravity = true;
        if (gun.bullet)
            if (auto* b = gun.bullet.prototype->get<Brenn_Bullet>()) speed = std::max(1.f, b->MuzzleVelocity);
        if (gun.bullet)
            if (auto* rb = gun.bullet.prototype->getInChildren<RigidBody>(true)) gravity = rb->useGravity;
        const Vec3 v = velocityOf(*aim.zone);
        const float g = -engine_->physics().gravity().y;
        Vec3 point = aim.point;
        for (int i = 0; i < 3; ++i) {
            const float t = glm::distance(eye, point) / speed;
            point = aim.point + v * t;
            if (gravity) point.y += 0.5f * g * t * t;
        }
        return point;
    }

    /// The aim point moved by this shot's sway: the same small offset until the shot is fired.
    Vec3 swayed(const Vec3& point, const Vec3& eye) const {
        const Vec3 d = point - eye;
        const float len = glm::length(d);
        if (len <= 0.01f) return point;
        const Vec3 f = d / len;
        Vec3 right = glm::cross(Vec3(0, 1, 0), f);
        if (glm::length(right) < 1e-4f) right = Vec3(1, 0, 0);
        right = glm::normalize(right);
        const Vec3 up = glm::cross(f, right);
        const float k = len * std::tan(glm::radians(1.f));
        return point + (right * sway_.x + up * sway_.y) * k;
    }

    void newSway() {
        std::normal_distribution<float> n(0.f, kSway);
        sway_ = Vec2(n(rng_), n(rng_));
    }

    /// Turns the view toward `point` as far as a hand turns in one frame, through the look
    /// input; returns the angle that will remain after this frame.
    float turnToward(PlayerController& player, const Vec3& point) {
        const Vec3 d = point - player.eyePosition();
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        const float wantYaw = glm::degrees(std::atan2(d.x, d.z));
        const float wantPitch = glm::degrees(std::atan2(d.y, flat)) - player.stunOffset * (1.f - 1.f / 20.f);
        float dy = std::remainder(wantYaw - player.yaw, 360.f);
        float dp = wantPitch - player.pitch;
        const Time& time = engine_->time();
        const float dt = time.unscaledDeltaTime > 0.f ? time.unscaledDeltaTime : 1.f / 30.f;
        const float step = kTurnRate * dt;
        const float len = std::sqrt(dy * dy + dp * dp);
        float remaining = 0.f;
        if (len > step) {
            remaining = len - step;
            dy *= step / len;
            dp *= step / len;
        }
        const float sens = player.lookSensitivity != 0.f ? player.lookSensitivity : 1.f;
        input_->look = Vec2(dy / sens, dp / sens);
        return remaining;
    }

    /// How far off the aim may be: a third of the zone's size as seen from here.
    float tolerance(const Aim& aim) const {
        float size = 0.3f;
        if (aim.zone)
            if (const Collider* c = aim.zone->get<Collider>()) {
                const Vec3 e = c->bounds().size();
                size = std::min(e.x, std::min(e.y, e.z));
            }
        return glm::degrees(std::atan2(size * 0.35f, std::max(aim.distance, 1.f)));
    }

    /// Fire only when the shot cannot reach the protected deer.
    bool lineClear(const Vec3& eye, const Vec3& point) const {
        SceneObject* prey = engine_->findWithTag("prey");
        if (!prey) return true;
        const Vec3 dir = glm::normalize(point - eye);
        const Vec3 far = point + dir * kPastTarget;
        std::vector<Collider*> parts;
        prey->getAllInChildren(parts);
        for (const Collider* c : parts) {
            const Bounds b = c->bounds();
            const float reach = glm::length(b.extents()) + kPreyClearance;
            if (distanceToSegment(b.center(), eye, far) < reach) return false;
        }
        return true;
    }

    void zoomFor(Gun& gun, float distance) {
        if (gun.zoomSteps.empty()) return;
        const int last = static_cast<int>(gun.zoomSteps.size()) - 1;
        // The step that shows about twelve metres across at the target's distance.
        int want = 0;
        for (int i = 0; i <= last; ++i) {
            const float across = 2.f * distance * std::tan(glm::radians(gun.zoomSteps[static_cast<std::size_t>(i)]) / 2.f);
            if (across >= 12.f) want = i;
        }
        if (!gun.zooming || gun.zoomIndex != want) input_->zoomTo(want);
    }

    struct Track {
        Ref<SceneObject> object;
        Vec3 position{0};
        Vec3 velocity{0};
        double time = 0.0;
        bool seen = false;
    };

    void hold(const Aim& aim, const char* why) {
        static const bool on = std::getenv("TALLGRASS_BOT_TRACE") != nullptr;
        if (!on || engine_->time().unscaledTime - lastHoldNote_ < 1.0) return;
        lastHoldNote_ = engine_->time().unscaledTime;
        std::fprintf(stderr, "bot %.2f s: holding on %s: %s\n", engine_->time().time, aim.animal->path().c_str(), why);
    }

    /// With TALLGRASS_BOT_TRACE set, one line on standard error for every shot.
    void trace(const Aim& aim, const Vec3& lead) const {
        static const bool on = std::getenv("TALLGRASS_BOT_TRACE") != nullptr;
        if (!on) return;
        std::fprintf(stderr, "bot %.2f s: fire at %s (%s) %.1f m, lead %.2f m\n", engine_->time().time,
                     aim.animal->path().c_str(), aim.zone ? aim.zone->name().c_str() : "-", static_cast<double>(aim.distance),
                     static_cast<double>(glm::distance(lead, aim.point)));
    }

    Engine* engine_ = nullptr;
    Input* input_ = nullptr;
    bool dismissed_ = false;
    Ref<SceneObject> current_;
    double pickedUpAt_ = 0.0;
    double settledSince_ = -1.0;
    double lastHoldNote_ = -10.0;
    std::mt19937 rng_{20261222u};  // the bot's own, so it draws nothing from the game's source
    Vec2 sway_{0, 0};
    std::map<std::uint64_t, Track> motion_;
};

} // namespace

std::unique_ptr<MissionPlayer> makeIdlePlayer() { return std::make_unique<IdlePlayer>(); }
std::unique_ptr<MissionPlayer> makeBotPlayer() { return std::make_unique<BotPlayer>(); }

} // namespace tg
