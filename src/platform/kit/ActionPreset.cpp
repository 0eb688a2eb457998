#include "platform/kit/ActionPreset.h"

#include "platform/Engine.h"
#include "platform/kit/ActionCamera.h"

#include <algorithm>
#include <cmath>

namespace tg {

void ActionPreset::Shot(SceneObject& bullet) {
    // A new shot takes the view over from one still being followed.
    stopFollowing();
    bullet_ = Ref<SceneObject>(&bullet);
    heardPoint_ = false;
    ++notices_.shots;
}

void ActionPreset::FirstDetection(Component& bullet, Component& receiver, const Vec3& point) {
    ++notices_.firstDetections;
    heard(receiver, point);
    startFollowing(bullet);
}

void ActionPreset::TargetDetected(Component& bullet, Component& receiver, const Vec3& point) {
    ++notices_.targetDetections;
    heard(receiver, point);
    startFollowing(bullet);
}

void ActionPreset::TargetHit(Component& /*bullet*/, Component& receiver, const Vec3& point) {
    ++notices_.targetHits;
    heard(receiver, point);
}

void ActionPreset::BulletDestroyed() {
    ++notices_.bulletEnds;
    if (following_ && holdSeconds > 0.f && !holding_) {
        // A beat on the impact before the view cuts back; the game stays slowed meanwhile.
        holding_ = true;
        holdUntil_ = engine().time().unscaledTime + static_cast<double>(holdSeconds);
        return;
    }
    stopFollowing();
}

void ActionPreset::heard(Component& receiver, const Vec3& point) {
    lastReceiver_ = Ref<Component>(&receiver);
    lastPoint_ = point;
    heardPoint_ = true;
}

void ActionPreset::startFollowing(Component& bullet) {
    if (following_) return;
    if (!bullet_ || bullet_.get() != &bullet.object()) bullet_ = Ref<SceneObject>(&bullet.object());
    following_ = true;
    stopped_ = holding_ = false;
    followStart_ = engine().time().unscaledTime;
    slowTo(slowMotionScale);
    if (ActionCamera* cam = actionCamera()) cam->showView();
    placeView();
}

void ActionPreset::slowTo(float scale) {
    // Never speed the game up, and never wake a game that something else has stopped.
    Time& t = engine().time();
    if (!(t.timeScale > 0.f && scale > 0.f && scale < t.timeScale)) return;
    if (!slowed_) restoreScale_ = t.timeScale;
    else if (t.timeScale != appliedScale_) return;  // someone else has set it since
    t.timeScale = scale;
    appliedScale_ = scale;
    slowed_ = true;
}

void ActionPreset::stopFollowing() {
    if (!following_) return;
    following_ = false;
    stopped_ = holding_ = false;
    heardPoint_ = false;
    Time& t = engine().time();
    // Someone else (pause, game over) may have set the time scale since; theirs stands.
    if (slowed_ && t.timeScale == appliedScale_) t.timeScale = restoreScale_;
    slowed_ = false;
    if (ActionCamera* cam = actionCamera()) cam->hideView();
}

void ActionPreset::onFrame() {
    if (!following_) return;
    if (holding_) {
        if (engine().time().unscaledTime >= holdUntil_) stopFollowing();
        return;
    }
    SceneObject* b = bullet_.get();
    const bool gone = !b || b->destroyed() || !b->activeInTree();
    // A bullet that flies out of its life sends no end notice; let it go here instead.
    const bool tooLong = engine().time().unscaledTime - followStart_ > static_cast<double>(maxFollowSeconds);
    if (gone || tooLong) {
        stopFollowing();
        return;
    }
    placeView();
}

void ActionPreset::onDisable() { stopFollowing(); }

void ActionPreset::placeView() {
    const SceneObject* b = bullet_.get();
    ActionCamera* cam = actionCamera();
    if (!b || !cam) return;
    const Vec3 at = b->position();
    const Vec3 fwd = b->forward();
    const Vec3 lift = Vec3(0, 1, 0) * followHeight;
    SceneObject& view = cam->object();
    if (stopShort <= 0.f || !heardPoint_) {
        view.setPosition(at - fwd * followDistance + lift);
        view.lookAt(at + fwd * followDistance);
        return;
    }
    // Along the line of flight, measured back from where the shot lands: the view rides
    // followDistance behind the bullet and eases to rest stopShort from the point, where it
    // turns to look at it while the bullet flies on.
    const float bulletLeft = glm::dot(lastPoint_ - at, fwd);
    const float wanted = bulletLeft + followDistance;
    constexpr float kKnee = 0.8f;  // metres over which the view slows to rest
    const float over = (wanted - stopShort) / kKnee;
    const float left = stopShort + kKnee * (over > 20.f ? over : std::log1p(std::exp(over)));
    const float settle = std::clamp(1.f - (wanted - stopShort) / 4.f, 0.f, 1.f);
    view.setPosition(lastPoint_ - fwd * left + lift);
    view.lookAt(glm::mix(at + fwd * followDistance, lastPoint_, settle));
    if (!stopped_ && wanted <= stopShort + kKnee) {
        stopped_ = true;
        if (impactScale > 0.f) slowTo(impactScale);
    }
}

ActionCamera* ActionPreset::actionCamera() const { return getInParents<ActionCamera>(); }

TG_COMPONENT(ActionPreset) {
    TG_FIELD(c, slowMotionScale);
    TG_FIELD(c, followDistance);
    TG_FIELD(c, followHeight);
    TG_FIELD(c, maxFollowSeconds);
    TG_FIELD(c, stopShort);
    TG_FIELD(c, impactScale);
    TG_FIELD(c, holdSeconds);
}

} // namespace tg
