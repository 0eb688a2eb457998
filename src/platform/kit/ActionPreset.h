#pragma once
// One way of showing a shot from the action camera. A bullet tells its preset what happens
// to it (five notices); once the bullet is known to be heading for a target, the preset
// follows it with the action camera in slow motion until the bullet ends. A preset may stop
// the view short of where the shot lands and let the bullet fly on into it, slow the game
// further for the impact, and hold the view on it for a beat after the bullet has ended
// before it cuts back to the player's own view.

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>

namespace tg {

class ActionCamera;

class ActionPreset : public Component {
public:
    /// Time scale while a shot is followed; only ever lowers the time scale.
    float slowMotionScale = 0.2f;
    /// Where the view sits: this far behind the bullet and this far above its line.
    float followDistance = 1.5f;
    float followHeight = 0.25f;
    /// A followed bullet that neither ends nor disappears is let go after this many real seconds.
    float maxFollowSeconds = 4.f;
    /// Metres short of where the shot lands that the view comes to rest, looking at it; 0
    /// rides behind the bullet to its end.
    float stopShort = 0.f;
    /// Time scale once the view has come to rest, for the impact (only lowers it); 0 keeps
    /// the slow motion as it is.
    float impactScale = 0.f;
    /// Real seconds the view stays on the impact after the bullet ends; 0 cuts back at once.
    float holdSeconds = 0.f;

    /// How many notices of each kind arrived (plain counters for the bot and the tests).
    struct Notices {
        int shots = 0;
        int firstDetections = 0;
        int targetDetections = 0;
        int targetHits = 0;
        int bulletEnds = 0;
    };

    // ---- the five notices of a bullet ---------------------------------------------------
    void Shot(SceneObject& bullet);
    void FirstDetection(Component& bullet, Component& receiver, const Vec3& point);
    void TargetDetected(Component& bullet, Component& receiver, const Vec3& point);
    void TargetHit(Component& bullet, Component& receiver, const Vec3& point);
    void BulletDestroyed();

    // ---- state ------------------------------------------------------------------------
    bool following() const { return following_; }
    /// True while the view rests short of the impact (the bullet flies on without it).
    bool stopped() const { return stopped_; }
    /// True while the bullet has ended and the view still holds on the impact.
    bool holding() const { return holding_; }
    /// The bullet of the latest shot, nullptr once it is gone.
    SceneObject* bullet() const { return bullet_.get(); }
    /// The receiver named by the latest detection or hit notice.
    Component* lastReceiver() const { return lastReceiver_.get(); }
    const Notices& notices() const { return notices_; }

    void onFrame() override;
    void onDisable() override;

private:
    void heard(Component& receiver, const Vec3& point);
    void startFollowing(Component& bullet);
    void stopFollowing();
    void placeView();
    /// Lowers the time scale to `scale` if it is lower, remembering what it was.
    void slowTo(float scale);
    ActionCamera* actionCamera() const;

    Ref<SceneObject> bullet_;
    Ref<Component> lastReceiver_;
    Vec3 lastPoint_{0, 0, 0};
    Notices notices_;
    bool following_ = false;
    bool slowed_ = false;
    bool heardPoint_ = false;
    bool stopped_ = false;
    bool holding_ = false;
    float restoreScale_ = 1.f;
    float appliedScale_ = 1.f;  // what this preset set the time scale to
    double followStart_ = 0.0;  // unscaled
    double holdUntil_ = 0.0;    // unscaled
};

} // namespace tg
