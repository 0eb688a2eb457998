/*
 * Runs the shared countdown and writes it into the Text on the same object. onFrame has three
 * outcomes: time already gone raises timeOver, time running out in this frame shows zero,
 * otherwise the new time is split and shown. timeLeft has to be loaded before the first frame
 * step, because 0 there counts as expired.
 */
#include "mission/Timer.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"

#include <cmath>
#include <cstdio>

namespace tg {

float Timer::timeLeft = 0.f;
bool Timer::timeOver = false;

namespace {
constexpr float kWarningSeconds = 10.f;
}

std::string Timer::format(float minutes, float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
    return buf;
}

void Timer::onStart() {
    txt = Ref<Text>(get<Text>());
    timeOver = false;
}

void Timer::show(const std::string& s) {
    if (Text* t = txt.get()) t->text = s;
}

void Timer::onFrame() {
    if (timeLeft <= 0.f) {
        timeLeft = 0.f;
        show("00:00");
        timeOver = true;
        return;
    }
    timeLeft -= engine().time().deltaTime;
    if (timeLeft <= 0.f) {
        // Expiry is raised by the next frame's step, after the display has read zero once.
        show("00:00");
        return;
    }
    // 75.5 s gives min 1, sec 15 and fraction 5, shown as "01:15"; the last part of a second shows
    // as "00:00".
    min = std::floor(timeLeft / 60.f);
    sec = std::floor(std::fmod(timeLeft, 60.f));
    fraction = std::floor(std::fmod(timeLeft * 10.f, 10.f));
    show(format(min, sec));
    // Strictly below 10 s; the enabled() test means the animation is not switched on again every
    // frame.
    if (timeLeft < kWarningSeconds)
        if (Animator* a = clockAnim.get(); a && !a->enabled()) a->setEnabled(true);
}

void Timer::checkContract(ContractCheck& check) const {
    if (check.need(clockAnim, "Timer.clockAnim") && clockAnim->enabled())
        check.problem(clockAnim->object(), "the clock's warning starts enabled; it starts below 10 seconds");
    if (!object().get<Text>()) check.problem("the countdown shows its time in a Text on its own object");
}

TG_COMPONENT(Timer) {
    TG_FIELD(c, clockAnim);
    TG_STATIC_FIELD(c, timeLeft);
    TG_STATIC_FIELD(c, timeOver);
}

} // namespace tg
