#pragma once
// The phone's vibration. Headless it is a log line and a count; the program may hook a
// controller rumble onto it.
//
//   engine().service<Vibration>().vibrate();

#include <functional>

namespace tg {

class Vibration {
public:
    /// One short buzz: writes "vibrate" to the log, counts it and runs `onVibrate` if set.
    void vibrate();
    int count() const { return count_; }

    /// Set by the program to make the buzz felt.
    std::function<void()> onVibrate;

private:
    int count_ = 0;
};

} // namespace tg
