#pragma once
// The shooting kit's first-person controller: where the player looks (yaw on the rig,
// pitch on its camera), walking with the character mover, and the kick a hit gives the view.
// The kick is part of the view the camera shows (viewPitch).

#include "platform/Component.h"
#include "platform/Math.h"

namespace tg {

class Camera;
class Engine;

class PlayerController : public Component {
public:
    float yaw = 0.f;    // degrees, about world up
    float pitch = 0.f;  // degrees, positive looks up
    /// What remains of the stun kicks, degrees of pitch on top of `pitch`.
    float stunOffset = 0.f;
    /// The view pitches at most this far up and down, degrees.
    float pitchLimit = 80.f;
    /// Degrees turned per degree of look input.
    float lookSensitivity = 1.f;
    /// Walking speed, world units a second.
    float walkSpeed = 3.f;
    /// Fall acceleration while the mover is off the ground.
    float gravity = 9.81f;
    /// The camera that pitches; the first camera on this object or below when empty.
    Ref<Camera> view;

    /// The player in play: the first active, enabled first-person controller; nullptr in menus.
    static PlayerController* active(const Engine& engine);

    /// Kicks the view by `degrees` of pitch as seen without the scope; the kick wears off by itself.
    void Stun(float degrees);
    /// The pitch the view shows this frame, kick included.
    float viewPitch() const { return pitch + stunOffset; }

    /// Turns the view at once so the eye looks at `point` (world), as a player would by looking.
    void lookAt(const Vec3& point);
    /// Puts the yaw on the rig and the pitch (kick included) on the camera now.
    void applyView();
    /// The eye: the camera's position, or the rig's without a camera.
    Vec3 eyePosition() const;
    Camera* camera() const;

    void onStart() override;
    void onFrame() override;

private:
    void adoptOutsideTurn();
    void look(const Vec2& degrees);
    void walk(const Vec2& axes, float dt);

    Quat appliedRotation_{1, 0, 0, 0};
    float appliedYaw_ = 0.f;
    bool applied_ = false;
    float fallSpeed_ = 0.f;
};

} // namespace tg
