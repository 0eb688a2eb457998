#pragma once
// A deer: walks the scene's route with random pauses, or runs it without pausing when
// `running` is set. It takes no notice of the player, of shots or of predators. Its clips may
// sit on a model child: the first clip animation on the deer or below it plays them.

#include "animals/RouteWalker.h"

#include <string>

namespace tg {

class ClipAnimation;

class DeerMovement : public RouteWalker {
public:
    bool running = false;
    std::string IdlePose1 = "Idle";
    std::string IdlePose2 = "Idle";  // never played by the movement

    void onFrame() override;

    /// Every clip this deer may play, and the field naming it (the scene's models must carry them).
    ClipNeeds clipNeeds() const override;
    void checkContract(ContractCheck& check) const override;

private:
    bool keepsGoingWhenBumped() const override { return running; }
    void decide();
    ClipAnimation* clips() const;
};

} // namespace tg
