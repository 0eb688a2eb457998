#pragma once
// The objects a list of clips moves, worked out once for the list rather than by every animal
// that plays it: the different paths its tracks name, what each of them has moved, and for
// every track which path it is. A list read from scene data or a clip file carries its own,
// and the copies a template makes share it; a player binds a list by looking each of its
// paths up once below its own object.

#include "platform/anim/Clip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tg {

struct ClipBones {
    static constexpr std::uint8_t kPosition = 1, kRotation = 2, kScale = 4;

    std::vector<std::string> paths;         // each path once, in the order tracks first name them
    std::vector<std::uint8_t> moved;        // per path: which of position, rotation, scale a track moves
    std::vector<std::uint32_t> trackPath;   // every clip's tracks in turn: the path each names
    std::vector<std::uint32_t> firstTrack;  // per clip: where its tracks start in trackPath

    /// Works the bones of `clips` out.
    static std::shared_ptr<const ClipBones> of(const std::vector<AnimClip>& clips);
    /// Gives every clip of the list the list's bones (after reading it).
    static void attach(std::vector<AnimClip>& clips);
    /// The bones `clips` carry, when they are still the clips they were worked out for (code
    /// may have changed the list since); nullptr otherwise.
    static const ClipBones* carried(const std::vector<AnimClip>& clips);

private:
    // The track lists worked out, kept alive so that a list changed since cannot look the same.
    std::vector<std::shared_ptr<const std::vector<ClipTrack>>> tracks_;
};

} // namespace tg
