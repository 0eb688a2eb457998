#include "platform/Notices.h"

#include <algorithm>

namespace tg {

void Notices::post(std::string text) {
    // Bounded, for a run that fails again and again for hours.
    if (history_.size() < 64) history_.push_back(text);
    if (shown_.size() >= kMaxShown) shown_.erase(shown_.begin());
    shown_.push_back({std::move(text), kShownSeconds});
}

void Notices::advance(float unscaledSeconds) {
    if (shown_.empty()) return;
    for (Notice& n : shown_) n.secondsLeft -= unscaledSeconds;
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [](const Notice& n) { return n.secondsLeft <= 0.f; }),
                 shown_.end());
}

} // namespace tg
