/*
 * Numbers the distinct paths that a list of clips moves, and hands that table to every clip in the
 * list. carried returns it only while the list still matches.
 */
#include "platform/anim/ClipBones.h"

#include "platform/SceneObject.h"

#include <string_view>
#include <unordered_map>

namespace tg {

// Clips with tracks Hips, Leg and Leg, Tail give paths Hips, Leg, Tail, trackPath 0, 1, 1, 2 and
// firstTrack 0, 2. A clip without tracks still gets a firstTrack entry, which keeps that list
// parallel to clips.
std::shared_ptr<const ClipBones> ClipBones::of(const std::vector<AnimClip>& clips) {
    auto bones = std::make_shared<ClipBones>();
    bones->firstTrack.reserve(clips.size());
    bones->tracks_.reserve(clips.size());
    // The views point into the clips' own strings, since bones->paths may move its strings as it
    // grows.
    std::unordered_map<std::string_view, std::uint32_t> known;
    for (const AnimClip& clip : clips) {
        bones->firstTrack.push_back(static_cast<std::uint32_t>(bones->trackPath.size()));
        bones->tracks_.push_back(clip.tracks);
        if (!clip.tracks) continue;
        for (const ClipTrack& t : *clip.tracks) {
            auto [at, fresh] = known.try_emplace(t.path, static_cast<std::uint32_t>(bones->paths.size()));
            if (fresh) {
                bones->paths.push_back(t.path);
                bones->moved.push_back(0);
            }
            std::uint8_t& m = bones->moved[at->second];
            if (!t.position.empty()) m |= kPosition;
            if (!t.rotation.empty()) m |= kRotation;
            if (!t.scale.empty()) m |= kScale;
            bones->trackPath.push_back(at->second);
        }
    }
    return bones;
}

void ClipBones::attach(std::vector<AnimClip>& clips) {
    std::shared_ptr<const ClipBones> bones = of(clips);
    for (AnimClip& c : clips) c.bones = bones;
}

const ClipBones* ClipBones::carried(const std::vector<AnimClip>& clips) {
    if (clips.empty() || !clips.front().bones) return nullptr;
    const ClipBones& b = *clips.front().bones;
    if (b.tracks_.size() != clips.size()) return nullptr;
    // Compares pointers, not keys: replacing, reordering or adding clips gives nullptr, while a
    // rename does not matter.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].bones.get() != &b || clips[i].tracks != b.tracks_[i]) return nullptr;
    return &b;
}

} // namespace tg
