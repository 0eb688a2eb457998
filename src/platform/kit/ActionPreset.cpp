#include "platform/kit/ActionPreset.h"

#include "platform/Engine.h"
#include "platform/kit/ActionCamera.h"

namespace tg {

void ActionPreset::Shot(SceneObject& bullet) {
    // A new shot takes the view over from one still being followed.
    stopFollowing();
    bullet_ = Ref<SceneObject>(&bullet);
    targetHit_ = false;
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
    targetHit_ = true;
}

void ActionPreset::BulletDestroyed() {
    ++notices_.bulletEnds;
    stopFollowing();
}

void ActionPreset::heard(Component& receiver, const Vec3& point) {
    lastReceiver_ = Ref<Component>(&receiver);
    lastPoint_ = point;
}

void ActionPreset::startFollowing(Component& bullet) {
    if (following_) return;
    if (!bullet_ || bullet_.get() != &bullet.object()) bullet_ = Ref<SceneObject>(&bullet.object());
    following_ = true;
    Time& t = engine().time();
    followStart_ = t.unscaledTime;
    // Never speed the game up, and never wake a game that something else has stopped.
    if (t.timeScale > 0.f && slowMotionScale > 0.f && slowMotionScale < t.timeScale) {
        restoreScale_ = t.timeScale;
        t.timeScale = slowMotionScale;
        slowed_ = true;
    }
    if (ActionCamera* cam = actionCamera()) cam->showView();
    placeView();
}

void ActionPreset::stopFollowing() {
    if (!following_) return;
    following_ = false;
    Time& t = engine().time();
    // Someone else (pause, game over) may have set the time scale since; theirs stands.
    if (slowed_ && t.timeScale == slowMotionScale) t.timeScale = restoreScale_;
    slowed_ = false;
    if (ActionCamera* cam = actionCamera()) cam->hideView();
}

void ActionPreset::onFrame() {
    if (!following_) return;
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

void ActionPreset::placeView() const {
    const SceneObject* b = bullet_.get();
    ActionCamera* cam = actionCamera();
    if (!b || !cam) return;
    const Vec3 at = b->position();
    const Vec3 fwd = b->forward();
    SceneObject& view = cam->object();
    view.setPosition(at - fwd * followDistance + Vec3(0, 1, 0) * followHeight);
    view.lookAt(at + fwd * followDistance);
}

ActionCamera* ActionPreset::actionCamera() const { return getInParents<ActionCamera>(); }

TG_COMPONENT(ActionPreset) {
    c.field("slowMotionScale", &ActionPreset::slowMotionScale);
    c.field("followDistance", &ActionPreset::followDistance);
    c.field("followHeight", &ActionPreset::followHeight);
    c.field("maxFollowSeconds", &ActionPreset::maxFollowSeconds);
}

} // namespace tg
