#pragma once
// The mission's countdown, on the countdown display: counts the shared time left down in
// game time, shows it as minutes and seconds, starts the clock's warning below 10 seconds
// and raises timeOver when the time has run out.

#include "platform/Component.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Text.h"

namespace tg {

class Timer : public Component {
public:
    /// Seconds left; the level manager loads the mission's countdown into it.
    static float timeLeft;
    /// The clock's warning animation, disabled until the last 10 seconds.
    Ref<Animator> clockAnim;
    /// The countdown has run out.
    static bool timeOver;

    void onStart() override;
    void onFrame() override;
    void checkContract(ContractCheck& check) const override;

    /// "MM:SS", each part at least two digits (100 minutes show as "100:00").
    static std::string format(float minutes, float seconds);

private:
    void show(const std::string& s);

    float sec = 0.f;
    float fraction = 0.f;
    float min = 0.f;
    Ref<Text> txt;
};

} // namespace tg
