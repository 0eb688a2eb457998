#pragma once
// The harmless hostile shooter: it wanders like an armed one, runs at the player who comes
// within `chaseDistance` and stands in its shooting pose within `shootDistance`, but it never
// fires and never hurts. It always turns toward its walk target, never to face the player.
// Its `playerTarget` comes from the scene: it does not look the player up. It walks at 2 m/s
// wandering and 2.5 alarmed, whatever `Speed` says.

#include "animals/Shooter.h"

namespace tg {

class EnemyOrg : public Shooter {
public:
    void onFrame() override;

private:
    void act(float dt);
};

} // namespace tg
