#pragma once
// A clip as data: keyframed tracks that move the local position, rotation and scale of named
// objects below the one that plays it, with a length and a loop flag.
//
// In scene data a clip is a name alone ("Idle": a clip that moves nothing, for code that only
// asks what plays), or
//
//   { "name": "Walk", "length": 1.0, "loop": true,
//     "tracks": [ { "path": "Armature/Hips/LegBackLeft",     child path by names; "" is the
//                                                             object that plays the clip
//                   "rotation": [ [t, x, y, z], ... ],       degrees, as scene rotations
//                   "position": [ [t, x, y, z, "smooth"], ... ],
//                   "scale":    [ [t, x, y, z, "step"], ... ] } ] }
//
// Each key is [time in seconds, x, y, z], optionally followed by how the value goes on to the
// next key: "linear" (the default), "smooth" (eases out of this key and into the next) or
// "step" (holds until the next key). Keys are in time order. Before the first key a track
// holds the first value, after the last the last: a looping clip that should run round
// without a jump ends on a key equal to its first.
//
// The field that holds clips may also name a clip file instead: "clips": "Deer" reads
// clips/Deer.json beside the scenes, { "clips": [ CLIP, ... ] }, once per run.

#include "platform/Math.h"
#include "platform/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tg {

class Engine;
struct ClipBones;

enum class KeyBlend : std::uint8_t { Linear, Smooth, Step };

struct Vec3Key {
    float time = 0.f;
    Vec3 value{0, 0, 0};
    KeyBlend blend = KeyBlend::Linear;
};

struct QuatKey {
    float time = 0.f;
    Quat value{1, 0, 0, 0};
    KeyBlend blend = KeyBlend::Linear;
};

struct ClipTrack {
    std::string path;  // child path by names from the clip's player; "" is the player itself
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;
};

struct AnimClip {
    std::string name;
    float length = 1.f;  // seconds at speed 1
    bool loop = true;
    /// Shared by every copy of the clip (template copies do not duplicate the keys).
    std::shared_ptr<const std::vector<ClipTrack>> tracks;
    /// The objects the whole list this clip was read in moves (ClipBones), shared the same way.
    std::shared_ptr<const ClipBones> bones;

    std::size_t trackCount() const { return tracks ? tracks->size() : 0; }
};

/// The value of a track's keys at `time` (the keys must not be empty).
Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time);
Quat sampleKeys(const std::vector<QuatKey>& keys, float time);

/// Reads one clip from scene data. Throws SceneError.
AnimClip readClip(const nlohmann::json& j);
/// Reads a clip list: an array of clips, or the name of a clip file. Throws SceneError.
std::vector<AnimClip> readClipList(const nlohmann::json& j, Engine* engine);

/// The object a clip's track moves, below `player`; nullptr when there is none.
class SceneObject;
SceneObject* trackTarget(SceneObject& player, const std::string& path);
/// Throws SceneError naming the first clip whose track moves an object that is not below
/// `player`, or two clips of one name.
void checkClipPaths(const SceneObject& player, const std::vector<AnimClip>& clips);

/// Clip files read so far, by name: each file is read once per run and shared.
class ClipFiles {
public:
    /// The clips of clips/NAME.json in the engine's scenes folder. Throws SceneError.
    std::shared_ptr<const std::vector<AnimClip>> load(Engine& engine, const std::string& name);

private:
    std::vector<std::pair<std::string, std::shared_ptr<const std::vector<AnimClip>>>> files_;
};

template <>
struct FieldCodec<std::vector<AnimClip>> {
    static void load(std::vector<AnimClip>& dst, const nlohmann::json& j, LoadContext& ctx) {
        dst = readClipList(j, ctx.engine);
    }
    static void copy(std::vector<AnimClip>& dst, const std::vector<AnimClip>& src, const CopyContext&) { dst = src; }
    static std::string print(const std::vector<AnimClip>& clips);
    /// A copy makes the clips and their names; the keys are shared, read once with their file.
    static std::size_t weight(const std::vector<AnimClip>& clips) {
        std::size_t w = clips.size();
        for (const AnimClip& c : clips) w += c.name.size() / kTextBytesPerPiece;
        return w;
    }
};

} // namespace tg
