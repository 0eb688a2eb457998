#pragma once
// The shooting kit's gun: the scope's zoom steps, the step in use, whether the view is in the
// scope, the crosshair switch, and firing. A shot copies the bullet template at the muzzle,
// facing where the gun's camera looks; the bullet does the rest.

#include "platform/Component.h"
#include "platform/Registry.h"

#include <vector>

namespace tg {

class Camera;

class Gun : public Component {
public:
    /// Fields of view of the scope's zoom steps, degrees; entry 0 is the widest.
    std::vector<float> zoomSteps;
    /// The step the scope uses while zooming.
    int zoomIndex = 0;
    /// The view is in the scope.
    bool zooming = false;

    /// Whether guns draw their crosshair; one switch for every gun (the pause menu hides it).
    static bool showCrosshair;

    /// Copied for every shot.
    TemplateRef bullet;
    /// Where bullets start; the camera's position when empty.
    Ref<SceneObject> muzzle;
    /// The camera that aims and zooms; the first camera on this object or below when empty.
    Ref<Camera> view;
    /// Shots a second at most.
    float fireRate = 1.f;
    /// Shots fired so far.
    int shotsFired = 0;

    /// Field of view of the current step; the widest step for an index out of range, 60 without steps.
    float zoomFieldOfView() const;
    /// The field of view the camera shows now: the current step while zooming, else its own.
    float viewFieldOfView() const;
    /// The camera's own field of view, out of the scope: what the scope's magnification is
    /// measured against.
    float normalFieldOfView() const;

    /// Fires once if the gun may fire now (enabled, time running, fire rate, a bullet template).
    void Fire();
    bool canFire() const;
    /// The bullet of the latest shot while it exists.
    SceneObject* lastBullet() const { return lastBullet_.get(); }
    /// The bullets this gun fired that still exist, oldest first.
    void liveBullets(std::vector<SceneObject*>& out) const;

    /// One scope step: +1 looks through the scope, then zooms in step by step and, past the
    /// last step, leaves the scope; -1 zooms out and leaves the scope from step 0.
    void stepZoom(int direction);
    /// Looks through the scope at step `index` (clamped to the steps there are).
    void selectZoom(int index);
    /// Puts the field of view the zoom asks for on the camera now.
    void applyZoom();
    Camera* camera() const;

    void onFrame() override;
    void onDisable() override;
    void checkContract(ContractCheck& check) const override;

private:
    void captureNormalView();

    Ref<SceneObject> lastBullet_;
    std::vector<Ref<SceneObject>> fired_;
    double lastShotTime_ = -1e9;
    float normalFieldOfView_ = 60.f;
    bool haveNormalView_ = false;
};

} // namespace tg
