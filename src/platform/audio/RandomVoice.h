#pragma once
// An animal that is heard now and then: plays one of its clips on the object's AudioSource at
// random intervals of game time (so it is quiet while the game is paused). The first call comes
// at a random moment within the longest interval, so a herd does not call all at once.
//
// Scene contract: put it on an object that carries an AudioSource. It draws on a random
// source of its own, so adding or removing voices never changes what the game's own random
// numbers decide.

#include "platform/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class RandomVoice : public Component {
public:
    /// One is picked at random for every call; a name given twice comes twice as often.
    std::vector<std::string> clips;
    float minInterval = 4.f;
    float maxInterval = 12.f;
    float volume = 1.f;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

private:
    float uniform(float lo, float hi);

    std::uint32_t state_ = 1;
    float wait_ = 0.f;
};

} // namespace tg
