#pragma once
// Cheaper contact tests for pairs with a trigger zone in them. A trigger only needs to know
// whether it touches the other collider, never where or how deep, and Bullet's general tests
// work out whole contact manifolds for that, every step, for every pair:
//
//   - a box, sphere or capsule against terrain: the height grid tells touching or apart for
//     the usual cases (resting on the ground, hanging above it, buried in it)
//   - a box against a box (an animal's hit zones touch each other): the separating-axis test
//
// Where the shortcut cannot tell, and for every pair of solid colliders, Bullet's own test
// runs as before. A pair that touches gets one contact point, which is all the notices read.

#include <memory>
#include <vector>

class btCollisionAlgorithmCreateFunc;
class btCollisionConfiguration;
class btCollisionDispatcher;

namespace tg::detail {

/// Puts the shortcuts in front of Bullet's tests. `keep` owns what the dispatcher is given,
/// for as long as it is used.
void registerTriggerAlgorithms(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                               std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep);

} // namespace tg::detail
