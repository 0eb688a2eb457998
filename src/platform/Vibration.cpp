/*
 * Counts and logs each buzz before running the optional hook.
 */
#include "platform/Vibration.h"

#include "platform/Log.h"

namespace tg {

void Vibration::vibrate() {
    ++count_;
    Log::info("vibrate");
    if (onVibrate) onVibrate();
}

} // namespace tg
