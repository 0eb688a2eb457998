#pragma once
// How animals, shooters and the player walk: an upright capsule that is moved by code, slides
// along what it meets, climbs slopes up to its limit and small steps, and knows whether it
// stands on ground. It is a collider too (rays hit it, triggers see it, bodies bounce off it),
// but physics never pushes it; only move() does, and what it stands on when that moves or
// turns (a hunter on the bed of a driving jeep rides along, see carry()).

#include "platform/physics/Collider.h"

#include <vector>

namespace tg {

class CharacterMover : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;       // end to end, caps included
    Vec3 center{0, 0, 0};     // capsule centre from the object's origin, in the object's frame
    float slopeLimit = 45.f;  // degrees: steeper ground is a wall
    float stepOffset = 0.3f;  // ledges up to this high are stepped onto
    float skinWidth = 0.02f;  // the gap kept between the capsule and what it touches

    CharacterMover() {
        setShapeFields(radius, center);
        physicsRole_ |= kBodyRole;
    }

    /// Moves by `motion` (world units), colliding with solid colliders, the terrain and other
    /// movers, sliding along them; triggers and dynamic bodies never stop it. Raises
    /// onMoverBump on this object's components for every collider the move touched.
    void move(const Vec3& motion);
    /// True when the last move ended on ground no steeper than slopeLimit.
    bool isGrounded() const { return grounded_; }
    /// Distance actually moved by the last move, per second of the frame it happened in.
    Vec3 velocity() const { return velocity_; }
    /// What the last move ended standing on, when that is something that may move (never the
    /// terrain); nullptr off the ground.
    Collider* ground() const { return ground_.get(); }

    /// Engine side, once a frame after the frame hooks: moves and turns the mover by what the
    /// thing it stands on moved and turned since the last time (its heading only: the mover
    /// stays upright). False when it stands on nothing it could ride.
    bool carry();

    Bounds bounds() const override;
    void checkContract(ContractCheck& check) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    void shapePose(const Vec3& position, const Quat& rotation, const Vec3& scale, Vec3& outPosition,
                   Quat& outRotation) const override;
    bool isMover() const override { return true; }

    /// Radius and end-to-end height, made sane (positive, height at least two radii).
    void safeSize(float& outRadius, float& outHeight) const;

private:
    void standOn(Collider* ground);

    bool grounded_ = false;
    Vec3 velocity_{0, 0, 0};
    Ref<Collider> ground_;
    Vec3 groundAt_{0, 0, 0};  // where the ground's object stood and faced when last carried
    Quat groundTurn_{1, 0, 0, 0};
    bool riding_ = false;     // in the world's list of riders
};

} // namespace tg
