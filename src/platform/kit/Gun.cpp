/*
 * Turns the frame's input into the camera's field of view and new bullets. The zoom state is
 * zooming plus zoomIndex; stepZoom and selectZoom change it, then applyZoom writes the resulting
 * field of view to the camera. The unzoomed value is saved before the first such write, so leaving
 * the scope or disabling the gun can put it back. onFrame handles zoom before fire, and Fire goes
 * through canFire before it copies the template and records the shot.
 */
#include "platform/kit/Gun.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/kit/PlayerController.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace tg {

bool Gun::showCrosshair = true;

float Gun::zoomFieldOfView() const {
    if (zoomSteps.empty()) return 60.f;
    if (zoomIndex < 0 || static_cast<std::size_t>(zoomIndex) >= zoomSteps.size()) return zoomSteps.front();
    return zoomSteps[static_cast<std::size_t>(zoomIndex)];
}

Camera* Gun::camera() const {
    if (Camera* c = view.get()) return c;
    return getInChildren<Camera>(true);
}

void Gun::captureNormalView() {
    // Only the first reading counts: once applyZoom has run, the camera may hold a scope value,
    // which would pass for the normal one.
    if (haveNormalView_) return;
    if (const Camera* cam = camera()) {
        normalFieldOfView_ = cam->fieldOfView;
        haveNormalView_ = true;
    }
}

float Gun::viewFieldOfView() const { return zooming ? zoomFieldOfView() : normalFieldOfView(); }

float Gun::normalFieldOfView() const {
    if (haveNormalView_) return normalFieldOfView_;
    const Camera* cam = camera();
    return cam ? cam->fieldOfView : 60.f;
}

void Gun::applyZoom() {
    captureNormalView();
    if (Camera* cam = camera()) cam->fieldOfView = viewFieldOfView();
}

void Gun::stepZoom(int direction) {
    const int last = std::max(0, static_cast<int>(zoomSteps.size()) - 1);
    // zoomIndex is a public field and may be out of range; with no steps, last is 0 and so is the
    // index.
    zoomIndex = std::clamp(zoomIndex, 0, last);
    // With three steps, starting unzoomed at index 0, repeated +1 gives steps 0, 1, 2, then out of
    // the scope with the index back at 0.
    if (direction > 0) {
        if (!zooming) zooming = true;
        else if (zoomIndex < last) ++zoomIndex;
        else {
            // One button cycles: past the strongest step the view leaves the scope.
            zooming = false;
            zoomIndex = 0;
        }
    } else if (direction < 0 && zooming) {
        if (zoomIndex > 0) --zoomIndex;
        else zooming = false;
    }
    applyZoom();
}

void Gun::selectZoom(int index) {
    const int last = std::max(0, static_cast<int>(zoomSteps.size()) - 1);
    zoomIndex = std::clamp(index, 0, last);
    zooming = true;
    applyZoom();
}

bool Gun::canFire() const {
    if (!isActiveAndEnabled() || !bullet) return false;
    const Time& t = engine().time();
    if (t.timeScale <= 0.f) return false;  // nothing flies while the game stands still
    const double interval = fireRate > 0.f ? 1.0 / static_cast<double>(fireRate) : 0.0;
    // The small allowance absorbs rounding: at fireRate 4 a shot 0.25 s after the last passes even
    // if the subtraction lands a hair below.
    return t.time - lastShotTime_ + 1e-9 >= interval;
}

void Gun::Fire() {
    if (!bullet && isActiveAndEnabled()) Log::error("gun on " + object().path() + " has no bullet template to fire");
    if (!canFire()) return;
    // The shot leaves along the view the player has set this frame, whichever hook ran first.
    if (auto* player = getInParents<PlayerController>()) player->applyView();
    const Camera* cam = camera();
    const SceneObject& aim = cam ? cam->object() : object();
    // The muzzle supplies only the starting point; the direction still comes from the camera, or
    // from the gun's object without one.
    const Vec3 from = muzzle ? muzzle->position() : aim.position();
    SceneObject* shot = engine().instantiate(bullet, from, aim.rotation());
    // A failed copy leaves the fire-rate clock and the shot count untouched.
    if (!shot) return;
    lastShotTime_ = engine().time().time;
    ++shotsFired;
    lastBullet_ = Ref<SceneObject>(shot);
    // Dropping empty references at each shot keeps the list from growing with every bullet ever
    // fired; the order stays oldest first.
    std::erase_if(fired_, [](const Ref<SceneObject>& r) { return !r; });
    fired_.push_back(lastBullet_);
}

void Gun::liveBullets(std::vector<SceneObject*>& out) const {
    for (const auto& r : fired_)
        if (SceneObject* o = r.get(); o && !o->destroyed()) out.push_back(o);
}

void Gun::onFrame() {
    const Input& in = engine().input();
    if (in.zoomStep != 0) stepZoom(in.zoomStep);
    else applyZoom();
    if (in.fire) Fire();
}

void Gun::onDisable() {
    // A gun put away leaves the scope view behind it.
    captureNormalView();
    if (Camera* cam = camera(); cam && haveNormalView_) cam->fieldOfView = normalFieldOfView_;
}

void Gun::checkContract(ContractCheck& check) const {
    if (zoomSteps.empty()) check.problem("the gun has no zoom steps");
    if (!bullet) check.problem("the gun has no bullet template");
    // Negated rather than written as <= 0, so NaN is reported too.
    if (!(fireRate > 0.f)) check.problem("the gun's fireRate must be above 0");
}

TG_COMPONENT(Gun) {
    TG_FIELD(c, zoomSteps);
    TG_FIELD(c, zoomIndex);
    TG_FIELD(c, zooming);
    TG_FIELD(c, bullet);
    TG_FIELD(c, muzzle);
    TG_FIELD(c, view);
    TG_FIELD(c, fireRate);
    TG_FIELD(c, shotsFired);
    TG_STATIC_FIELD(c, showCrosshair);
    TG_OP(c, Fire);
}

} // namespace tg
