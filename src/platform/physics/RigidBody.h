#pragma once
// A body that physics moves: it falls, is pushed and bounces off what it meets, and drives its
// object's position and rotation. Its shape is made of the solid box, sphere and capsule
// colliders on the same object; a body with no collider still flies, it only meets nothing.
// A kinematic body is moved by its object instead and pushes dynamic bodies out of its way.

#include "platform/Component.h"
#include "platform/Math.h"

namespace tg {

namespace detail {
struct BodySlot;
}

enum class ForceMode {
    Force,           // spread over the next step (mass-dependent)
    Impulse,         // at once (mass-dependent)
    Acceleration,    // spread over the next step, whatever the mass
    VelocityChange,  // at once, whatever the mass
};

class RigidBody : public Component {
public:
    RigidBody() { physicsRole_ |= kBodyRole; }

    float mass = 1.f;
    float drag = 0.f;          // linear damping: each step v *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f; // the same for the turning speed
    bool useGravity = true;
    bool isKinematic = false;

    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    /// Turning speed in radians per second about each world axis.
    void setAngularVelocity(const Vec3& w);
    /// Pushes the body through its centre. Force and Acceleration act over the next physics step.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns the body; the modes mean what they mean for addForce.
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Engine side.
    detail::BodySlot* slot() const { return slot_; }
    void setSlot(detail::BodySlot* s) { slot_ = s; }
    /// Forces gathered for the coming step; the world takes them and clears them.
    Vec3 takeForce();
    Vec3 takeTorque();
    void storeVelocities(const Vec3& v, const Vec3& w) {
        velocity_ = v;
        angularVelocity_ = w;
    }
    /// The mass the world uses: positive and finite (one error line otherwise).
    float safeMass() const;

private:
    void pushVelocities();

    detail::BodySlot* slot_ = nullptr;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 force_{0, 0, 0};
    Vec3 torque_{0, 0, 0};
    mutable bool complainedMass_ = false;
};

} // namespace tg
