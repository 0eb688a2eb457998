#include "platform/kit/PlayerController.h"

#include "platform/Engine.h"
#include "platform/kit/Gun.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {
constexpr float kGroundPress = 1.f;  // units a second down while grounded, so the mover keeps touching

float yawOf(const Vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }
} // namespace

PlayerController* PlayerController::active(const Engine& engine) {
    for (Component* c : engine.liveComponents())
        if (auto* pc = dynamic_cast<PlayerController*>(c); pc && !pc->destroyed() && pc->isActiveAndEnabled()) return pc;
    return nullptr;
}

Camera* PlayerController::camera() const {
    if (Camera* c = view.get()) return c;
    return getInChildren<Camera>(true);
}

Vec3 PlayerController::eyePosition() const {
    const Camera* cam = camera();
    return cam ? cam->object().position() : object().position();
}

void PlayerController::Stun(float degrees) {
    // Through the scope the same kick would fill the view many times over (ten degrees at a
    // field of view of four throws it at the sky): it moves the picture as far as it would unzoomed.
    float scale = 1.f;
    if (const Gun* gun = getInChildren<Gun>(true); gun && gun->isActiveAndEnabled()) {
        const float normal = gun->normalFieldOfView();
        if (normal > 0.f) scale = std::clamp(gun->viewFieldOfView() / normal, 0.f, 1.f);
    }
    stunOffset += degrees * scale;
}

void PlayerController::applyView() {
    pitch = std::clamp(pitch, -pitchLimit, pitchLimit);
    Camera* cam = camera();
    SceneObject& rig = object();
    if (cam && &cam->object() == &rig) {
        rig.setRotation(eulerDegrees(Vec3(-viewPitch(), yaw, 0)));
    } else {
        // The rig is turned only when the yaw changed, so whatever else turns it (a death
        // roll, a vehicle) keeps its say between looks. Without a camera the pitch has no
        // view to tilt, and the body stays upright.
        if (!applied_ || yaw != appliedYaw_) rig.setRotation(eulerDegrees(Vec3(0, yaw, 0)));
        if (cam) cam->object().setLocalRotation(eulerDegrees(Vec3(-viewPitch(), 0, 0)));
    }
    appliedRotation_ = rig.rotation();
    appliedYaw_ = yaw;
    applied_ = true;
}

void PlayerController::adoptOutsideTurn() {
    // The level start and vehicles place the rig by turning it; the player then looks on
    // from there.
    const Quat now = object().rotation();
    if (applied_ && now == appliedRotation_) return;
    yaw = yawOf(forwardOf(now));
    appliedYaw_ = yaw;
    appliedRotation_ = now;
    applied_ = true;
}

void PlayerController::lookAt(const Vec3& point) {
    adoptOutsideTurn();
    // Twice: turning the rig moves a camera that sits off its axis.
    for (int pass = 0; pass < 2; ++pass) {
        const Vec3 d = point - eyePosition();
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat <= 1e-6f && std::fabs(d.y) <= 1e-6f) return;
        if (flat > 1e-6f) yaw = yawOf(d);
        pitch = glm::degrees(std::atan2(d.y, flat)) - stunOffset;
        applyView();
    }
}

void PlayerController::onStart() {
    adoptOutsideTurn();
    applyView();
}

void PlayerController::look(const Vec2& degrees) {
    yaw += degrees.x * lookSensitivity;
    yaw = std::fmod(yaw, 360.f);
    pitch += degrees.y * lookSensitivity;
}

void PlayerController::walk(const Vec2& axes, float dt) {
    const float r = glm::radians(yaw);
    const Vec3 ahead(std::sin(r), 0, std::cos(r));
    const Vec3 right(std::cos(r), 0, -std::sin(r));
    Vec3 wish = right * axes.x + ahead * axes.y;
    if (glm::length(wish) > 1.f) wish = glm::normalize(wish);
    Vec3 motion = wish * walkSpeed * dt;
    if (auto* mover = get<CharacterMover>(); mover && mover->isActiveAndEnabled()) {
        fallSpeed_ = mover->isGrounded() ? kGroundPress : fallSpeed_ + gravity * dt;
        motion.y = -fallSpeed_ * dt;
        mover->move(motion);
    } else if (motion != Vec3(0, 0, 0)) {
        object().translate(motion);
    }
}

void PlayerController::onFrame() {
    adoptOutsideTurn();
    Engine& e = engine();
    // Behind a pause or an end panel the player neither turns nor walks.
    if (e.time().timeScale > 0.f) {
        look(e.input().look);
        walk(e.input().move, e.time().deltaTime);
    }
    // A twentieth of what remains, every frame: a sharp kick that settles in about a second.
    stunOffset -= stunOffset / 20.f;
    applyView();
}

TG_COMPONENT(PlayerController) {
    TG_FIELD(c, yaw);
    TG_FIELD(c, pitch);
    TG_FIELD(c, stunOffset);
    TG_FIELD(c, pitchLimit);
    TG_FIELD(c, lookSensitivity);
    TG_FIELD(c, walkSpeed);
    TG_FIELD(c, gravity);
    TG_FIELD(c, view);
    TG_OP(c, Stun);
}

} // namespace tg
