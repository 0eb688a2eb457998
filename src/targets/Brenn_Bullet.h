#pragma once
// The game's bullet. The gun only makes it; from then on it owns its flight and its hits.
// Every physics step it casts a ray over the stretch it has just flown, puts what it met in
// order of distance from the firing point, filters it (tagCheck) and hands each new collider
// to its hit receiver, through any number of an animal's hit zones but never past cover: the
// first solid thing of the world it meets (ground, rock, tree, fence, vehicle) is hit and ends
// the flight, and nothing behind it is hit, filtered or looked for. It keeps the action
// camera's preset told of the shot, of targets ahead, of hits and of its end.

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class ActionPreset;
class Collider;
class RigidBody;

class Brenn_Bullet : public Component {
public:
    TemplateRef ParticleHit;           // hit effect where the collider has no receiver
    Ref<ActionPreset> camFollowPreset; // takes over when the predicted target is a head
    bool ParticleSticky = false;
    bool Homing = true;
    int Damage = 10;
    std::string DamageMethodName = "ApplyDamage";
    std::string DoHitMethodName = "DoHit";
    float MuzzleVelocity = 790.f;
    float LifeTime = 3.f;
    float DestroyDuration = 2.f;
    int HitForce = 3000;
    int HitCountMax = 10;
    bool DestroyWhenHit = true;
    float RunningRaylength = 40.f;
    float FirstRaylength = 20.f;
    float DetectorLength = 2000.f;
    std::vector<std::string> IgnoreTag{"Player"};
    std::vector<std::string> DestroyerTag{"scene"};
    Vec3 WindSpeed{0, 0, 0};
    TemplateRef lineRenderer;  // debug trace of every hit ray; normally none
    float HitDistance = 0.f;
    Vec3 pointShoot{0, 0, 0};  // the firing point

    /// The hit ray's layers: every layer but 2, 4, 26, 27 and 29.
    static constexpr std::int32_t ignoreWalkThru = -738197525;

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onDestroy() override;

    /// Casts the hit ray (the first one from the firing point, or over the stretch just flown)
    /// and hits what it found. True when it hit at least one collider.
    bool RayShoot(bool first);
    /// The look-ahead ray of the flight.
    void RunningDetectTarget();
    /// The straight detection ray at the start.
    void FirstDetectTarget();
    /// Target of the timed call "InvokedGameOver": the protected deer was met.
    void InvokedGameOver();

    // ---- state the tests, the bot and the renderer read ----------------------------------
    bool hitByFirstRay() const { return firsthited; }
    bool flightEnded() const { return destroyed; }
    int hitCount() const { return hitcount; }
    SceneObject* lockedTarget() const { return targetLocked.get(); }
    ActionPreset* preset() const;
    const Vec3& firingPoint() const { return initialPosition; }
    const Vec3& firingDirection() const { return initialDirection; }

private:
    void PredictionTrajectory();
    bool RayPrediction(const Vec3& lastpos, const Vec3& currentpos);
    bool tagCheck(Collider& Tag);
    bool tagDestroyerCheck(const std::string& tag) const;
    bool ignored(const std::string& tag) const;
    bool hitedCheck(Collider& ob);
    /// How far along a ray its first cover lies (infinity when there is none).
    float coverAlong(const std::vector<RayHit>& hits) const;

    void steer();
    void hitOne(const RayHit& hit, const Vec3& direction, bool first);
    void traceRay(const Vec3& origin, const Vec3& direction, float length);
    void detectAhead(float length, bool running);
    RigidBody* body() const;

    bool hited = false;
    bool firsthited = false;
    bool destroyed = false;
    Ref<ActionPreset> actionPreset;
    Vec3 initialPosition{0, 0, 0};
    Vec3 initialVelocity{0, 0, 0};
    Vec3 initialDirection{0, 0, 1};
    std::vector<Ref<Collider>> hittedList;
    Ref<SceneObject> targetLocked;
    Vec3 targetLockedOffset{0, 0, 0};
    Ref<RigidBody> rigidBodyComp;
    bool once = false;
    float runningmMagnitude = 0.f;
    Vec3 latestPosition{0, 0, 0};
    int hitcount = 0;
    bool targetdetected = false;
    double gameOverDue_ = 0.0;  // game time of the pending "InvokedGameOver"
    std::vector<RayHit> predictionHits_;  // kept from ray to ray of the prediction
};

} // namespace tg
