#pragma once
// The action camera: the view that can follow a fired bullet. It hands every shot one of
// its presets, which does the following; the camera on its object shows the picture only
// while a preset follows a bullet.

#include "platform/Component.h"
#include "platform/kit/ActionPreset.h"

#include <vector>

namespace tg {

class Camera;

class ActionCamera : public Component {
public:
    /// The presets handed out in turn; when empty, those on this object and below, in tree order.
    std::vector<Ref<ActionPreset>> presets;
    /// Camera depth while the view is shown, so it wins over the player's camera.
    int viewDepth = 100;

    /// The preset for a new shot: the next enabled one in turn, nullptr when there is none.
    ActionPreset* presetForShot();

    void showView();
    void hideView();
    /// True while a preset shows the bullet through this camera.
    bool showing() const { return showing_ > 0; }
    Camera* view() const;

    void onStart() override;

private:
    std::vector<ActionPreset*> candidates() const;
    std::size_t next_ = 0;
    int showing_ = 0;
};

} // namespace tg
