/*
 * Keeps the script side of a rigid body: its velocities, and the forces and torques gathered until
 * the world takes them. Spread modes add to those sums, while immediate modes change the velocity
 * at once and wake the Bullet body. The slot links the component to that Bullet body; without one,
 * or while kinematic, a velocity that is set is only stored here. Vectors that are not finite are
 * refused with an error line and change nothing.
 */
#include "platform/physics/RigidBody.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsInternal.h"

#include <cmath>

namespace tg {

TG_COMPONENT(RigidBody) {
    TG_FIELD(c, mass);
    TG_FIELD(c, drag);
    TG_FIELD(c, angularDrag);
    TG_FIELD(c, useGravity);
    TG_FIELD(c, isKinematic);
}

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

// Zero, negative, infinite and NaN masses all yield 1, while the field keeps its value. The flag
// is never reset here, so later bad masses on this component pass silently.
float RigidBody::safeMass() const {
    if (std::isfinite(mass) && mass > 0.f) return mass;
    if (!complainedMass_) {
        complainedMass_ = true;
        Log::error("RigidBody on " + object().path() + ": mass must be positive and finite; 1 is used");
    }
    return 1.f;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!finite(v)) {
        Log::error("RigidBody on " + object().path() + ": velocity refused, it is not finite");
        return;
    }
    velocity_ = v;
    pushVelocities();
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!finite(w)) {
        Log::error("RigidBody on " + object().path() + ": angular velocity refused, it is not finite");
        return;
    }
    angularVelocity_ = w;
    pushVelocities();
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (!finite(force)) {
        Log::error("RigidBody on " + object().path() + ": force refused, it is not finite");
        return;
    }
    switch (mode) {
    case ForceMode::Force: force_ += force; break;
    // Scaled by mass so it can share one sum with plain forces: acceleration 3 at mass 2 adds 6.
    case ForceMode::Acceleration: force_ += force * safeMass(); break;
    case ForceMode::Impulse: setVelocity(velocity_ + force / safeMass()); break;
    case ForceMode::VelocityChange: setVelocity(velocity_ + force); break;
    }
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!finite(torque)) {
        Log::error("RigidBody on " + object().path() + ": torque refused, it is not finite");
        return;
    }
    const bool spread = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    const bool byMass = mode == ForceMode::Force || mode == ForceMode::Impulse;
    if (spread) {
        torque_ += byMass ? torque : torque * safeMass();
        return;
    }
    // An impulse turns the body through its inverse inertia, which only Bullet knows.
    if (slot_ && slot_->body && !isKinematic) {
        if (byMass) slot_->body->applyTorqueImpulse(toBt(torque));
        else slot_->body->setAngularVelocity(slot_->body->getAngularVelocity() + toBt(torque));
        slot_->body->activate(true);
        // Read back because Bullet worked out the new spin; otherwise the next pushVelocities
        // would overwrite it with the old one.
        angularVelocity_ = toVec3(slot_->body->getAngularVelocity());
    } else if (!byMass) {
        angularVelocity_ += torque;
    }
}

// Reading also empties the sum, so each force is handed over once; two forces of 5 added before
// that arrive as 10.
Vec3 RigidBody::takeForce() {
    const Vec3 f = force_;
    force_ = Vec3(0.f);
    return f;
}

Vec3 RigidBody::takeTorque() {
    const Vec3 t = torque_;
    torque_ = Vec3(0.f);
    return t;
}

void RigidBody::pushVelocities() {
    if (!slot_ || !slot_->body || isKinematic) return;
    slot_->body->setLinearVelocity(toBt(velocity_));
    slot_->body->setAngularVelocity(toBt(angularVelocity_));
    // A sleeping body would not move on its new velocity until something woke it.
    slot_->body->activate(true);
}

void RigidBody::onEnable() {
    if (Engine* e = object().engine()) e->physics().addBody(*this);
}

void RigidBody::onDisable() {
    if (slot_) object().engine()->physics().removeBody(*this);
}

void RigidBody::onDestroy() {
    if (slot_) object().engine()->physics().removeBody(*this);
}

} // namespace tg
