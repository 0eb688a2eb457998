#pragma once
// What every animal and shooter class needs of its model: a character mover to walk with,
// and, on the clip animation that plays its clips, every clip it names. Each class lists its
// clips (clipNeeds) and checks them in its own checkContract through checkMoverClips.

#include <optional>
#include <string>
#include <vector>

namespace tg {

class ClipAnimation;
class Component;
class ContractCheck;
class SceneObject;

/// A clip a class plays, and the field (or list entry) that names it.
struct NamedClip {
    std::string field;
    std::string clip;
};

struct ClipNeeds {
    const SceneObject* holder = nullptr;  // whose clip animation plays them
    bool orChildren = false;              // the first clip animation on the holder or below it
    std::vector<NamedClip> clips;         // empty names are left out

    void add(std::string field, const std::string& clip) {
        if (!clip.empty()) clips.push_back({std::move(field), clip});
    }
    void addList(const std::string& field, const std::vector<std::string>& list) {
        for (std::size_t k = 0; k < list.size(); ++k) add(field + "[" + std::to_string(k) + "]", list[k]);
    }
};

/// A class whose components play clips on a model: every animal and shooter.
class PlaysClips {
public:
    virtual ~PlaysClips() = default;
    /// Every clip it may play, and the field naming it.
    virtual ClipNeeds clipNeeds() const = 0;
};

/// What `c` plays, or nothing when it plays no clips.
std::optional<ClipNeeds> clipNeedsOf(const Component& c);

/// The clip animation that plays `needs`' clips, or nullptr.
const ClipAnimation* clipsFor(const ClipNeeds& needs);
/// The mover being checked walks with a CharacterMover on its object, and the clip animation
/// of `needs` carries each clip (told at the holder as "CLASS.FIELD plays "CLIP", which the
/// ClipAnimation lacks"). Returns that clip animation, nullptr when there is none (told too).
const ClipAnimation* checkMoverClips(ContractCheck& check, const ClipNeeds& needs);

} // namespace tg
