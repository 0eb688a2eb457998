/*
 * Runs at most one video at a time and records each show. show() stores the callback and finish()
 * hands it the result, either at once from within show() or later when called from outside.
 * Placement names pass through key(), so an empty name and the default one share the same state
 * and counts.
 */
#include "platform/ads/VideoAds.h"

#include "platform/Log.h"

#include <algorithm>

namespace tg {

const char* adResultName(AdResult r) {
    switch (r) {
    case AdResult::Finished: return "finished";
    case AdResult::Skipped: return "skipped";
    case AdResult::Failed: return "failed";
    }
    return "failed";
}

// On an unknown name `out` is left untouched.
bool parseAdResult(const std::string& name, AdResult& out) {
    for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed})
        if (name == adResultName(r)) {
            out = r;
            return true;
        }
    return false;
}

std::string VideoAds::key(const std::string& placement) {
    return placement.empty() ? std::string(kDefaultPlacement) : placement;
}

bool VideoAds::isReady(const std::string& placement) const {
    auto it = notReady_.find(key(placement));
    // A placement missing from the map was never switched off, so it counts as ready.
    return it == notReady_.end() || !it->second;
}

void VideoAds::setReady(const std::string& placement, bool ready) { notReady_[key(placement)] = !ready; }

void VideoAds::show(const std::string& placement, Callback callback, std::string caption) {
    const std::string p = key(placement);
    if (!isReady(p) || showing_) return;
    history_.push_back({AdShow::Kind::Video, p, adFrameNow()});
    Log::info("video ad shown: " + p);
    showing_ = true;
    showingPlacement_ = p;
    showingCaption_ = std::move(caption);
    pending_ = std::move(callback);
    // Must come last: finish() does nothing unless showing_ is set, and it needs the callback
    // already stored.
    if (finishAtOnce) finish(outcome);
}

void VideoAds::finish(AdResult result) {
    if (!showing_) return;
    // The state is cleared before the callback runs, or a show() made inside the callback would be
    // refused as a second video.
    showing_ = false;
    showingPlacement_.clear();
    showingCaption_.clear();
    // Moved out first: the callback may show the next video.
    Callback cb = std::move(pending_);
    pending_ = {};
    if (cb) cb(result);
}

int VideoAds::shows(const std::string& placement) const {
    const std::string p = key(placement);
    return static_cast<int>(
        std::count_if(history_.begin(), history_.end(), [&](const AdShow& s) { return s.placement == p; }));
}

} // namespace tg
