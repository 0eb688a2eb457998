#pragma once
// The video advertising service: the game's own house videos, no network. Two placements:
// the default one (a video the player may skip, named "video") and "rewardedVideo".
//
//   auto& video = engine().service<VideoAds>();
//   if (video.isReady("rewardedVideo"))
//       video.show("rewardedVideo", [this](AdResult r) { ... });
//
// House videos are always in stock, so both placements are ready unless told otherwise
// (setReady). A show is recorded and, by default, ends at once with `outcome`, calling the
// callback on the frame loop inside show(). The program turns `finishAtOnce` off, draws the
// video as an overlay and calls finish() with what the player did.

#include "platform/ads/BannerAds.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tg {

enum class AdResult { Finished, Skipped, Failed };

/// "finished", "skipped", "failed".
const char* adResultName(AdResult r);
/// The result named by `name`; false when the name is none of the three.
bool parseAdResult(const std::string& name, AdResult& out);

class VideoAds {
public:
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    using Callback = std::function<void(AdResult)>;

    /// An empty placement means the default one.
    bool isReady(const std::string& placement = {}) const;
    void setReady(const std::string& placement, bool ready);

    /// Shows a video of `placement` (empty: the default one), with `caption` across it (what
    /// the player gets for watching; empty: the house line). Nothing happens, and the callback
    /// is not called, when that placement is not ready or a video is already on screen.
    void show(const std::string& placement = {}, Callback callback = {}, std::string caption = {});

    /// How the next shows end while `finishAtOnce` is set.
    AdResult outcome = AdResult::Finished;
    bool finishAtOnce = true;

    /// The video on screen, if any, ends with `result` (the program calls this).
    void finish(AdResult result);
    bool showing() const { return showing_; }
    const std::string& showingPlacement() const { return showingPlacement_; }
    const std::string& showingCaption() const { return showingCaption_; }

    int shows(const std::string& placement = {}) const;
    const std::vector<AdShow>& history() const { return history_; }

private:
    static std::string key(const std::string& placement);
    std::map<std::string, bool> notReady_;  // placements switched off; every other one is ready
    std::vector<AdShow> history_;
    bool showing_ = false;
    std::string showingPlacement_;
    std::string showingCaption_;
    Callback pending_;
};

} // namespace tg
