#pragma once
// Feet that are heard: plays one of its clips on the object's AudioSource every stride of
// ground the object covers. The stride lengthens from `walkStride` at a walk toward `runStride`
// at `runSpeed` and beyond, and the steps grow louder with it, so the footfalls keep the gait's
// pace: a trotting wolf patters, a charging lion thuds. Standing still, rising, falling, being
// put somewhere else, or (with a character mover) being off the ground or riding what it stands
// on makes no step.
//
// Scene contract: put it on the moving object, which carries an AudioSource.

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class Footsteps : public Component {
public:
    std::vector<std::string> clips;
    float walkStride = 0.9f;
    float runStride = 2.f;
    /// Metres a second from which the run stride and volume apply.
    float runSpeed = 5.f;
    /// Slower than this (metres a second) is standing.
    float minSpeed = 0.3f;
    float volume = 0.6f;
    float runVolume = 1.f;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    /// Steps taken so far.
    int steps() const { return steps_; }

private:
    Vec3 last_{0.f};
    float travelled_ = 0.f;
    int steps_ = 0;
    std::uint32_t pick_ = 0;
    std::size_t lastClip_ = 0;
};

} // namespace tg
