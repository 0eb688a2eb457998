#pragma once
// Feet that are heard: plays one of its clips on the object's AudioSource at each footfall.
//
// An animal whose legs are drawn by a stride clip steps when the drawn feet land: `walkFalls`
// and `runFalls` say where in the cycle of the clips `walkClip` and `runClip` a foot comes down
// (fractions of the clip's length), and while one of them is the clip most in view, the steps
// follow that clip's own time, so a faster clip steps faster and a bear's paws are heard as
// they are seen to land.
//
// Anything else (the hunter, or an animal between its stride clips) steps every stride of
// ground it covers: the stride lengthens from `walkStride` at a walk toward `runStride` at
// `runSpeed` and beyond.
//
// Either way the steps grow louder with speed, so a trotting wolf patters and a charging lion
// thuds. Standing still, rising, falling, being put somewhere else, or (with a character mover)
// being off the ground or riding what it stands on makes no step.
//
// Scene contract: put it on the moving object, which carries an AudioSource (and, for the
// stride clips, the ClipAnimation that plays them).

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

class ClipAnimation;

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
    /// The stride clips and where in their cycle a foot lands (0..1 of the clip's length).
    std::string walkClip;
    std::vector<float> walkFalls;
    std::string runClip;
    std::vector<float> runFalls;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    /// Steps taken so far.
    int steps() const { return steps_; }

private:
    /// How many footfalls the stride clip in view passed since the last frame; -1 when no
    /// stride clip is in view (the steps then go by the ground covered).
    int fallsInClip();
    bool fallsByGround(float across, float gait);
    void step(float gait);

    Vec3 last_{0.f};
    float travelled_ = 0.f;
    int steps_ = 0;
    std::uint32_t pick_ = 0;
    std::size_t lastClip_ = 0;
    Ref<ClipAnimation> animation_;
    int strideClip_ = -1;     // the clip whose time was read last frame
    float strideTime_ = 0.f;  // its time then
};

} // namespace tg
