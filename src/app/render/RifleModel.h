#pragma once
// The hunter's bolt-action rifle and the gloved hands that hold it, built on the CPU from
// lofted sections and turned shapes: a stock with its comb, wrist and pistol grip, the
// receiver, a tapered barrel, the bolt and its handle, the scope (tube, bells, turrets, lenses)
// in two rings on their bases. The four variants differ in stock, barrel, muzzle and scope.
//
// Rifle space: +Z toward the muzzle, +Y up, the grip at the origin; metres.
//
// After a shot the rifle kicks up and back about the shoulder and settles; then the right hand
// leaves the grip, works the bolt (up, back, forward, down) and comes back. motion() says
// where every part is at any time after the shot, so a picture and a test agree.

#include "app/render/Mesh.h"

#include <array>

namespace tg {

class RifleModel {
public:
    enum Part { Body, Bolt, RightHand, LeftHand, kParts };

    /// The meshes of the parts in rifle space, at rest.
    struct Meshes {
        std::array<Mesh, kParts> parts;
    };
    /// Where each part is, in rifle space (the whole rifle's kick included), and how far the
    /// bolt has been pulled back (0 home, 1 fully back).
    struct Motion {
        std::array<Mat4, kParts> parts{};
        float boltBack = 0.f;
        float boltLift = 0.f;  // the handle's turn up, 0 down, 1 fully up
        float kick = 0.f;      // 0 at rest, 1 at the top of the kick
    };

    /// Seconds after a shot that the bolt starts, and finishes, its round.
    static constexpr float kBoltStart = 0.18f;
    static constexpr float kBoltEnd = 0.56f;
    /// Seconds the right hand takes to reach the bolt, and to return to the grip.
    static constexpr float kHandReach = 0.09f;

    static Meshes build(int variant, const Vec4& stockColor);
    /// The rifle alone, every part at rest in one mesh (the weapon shop shows it so).
    static Mesh merged(int variant, const Vec4& stockColor);
    /// Where the parts are `sinceShot` seconds after the last shot (below 0: never fired).
    static Motion motion(double sinceShot);
    /// The muzzle's point in rifle space, where a shot's flash shows.
    static Vec3 muzzle(int variant);
};

} // namespace tg
