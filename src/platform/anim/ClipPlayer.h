#pragma once
// Plays clips on an object's tree: a state per clip (time, speed, blend weight, fade), and the
// pose of all playing clips mixed by weight and written to the objects their tracks move.
// The clip animation and the animator are both built on it.
//
// Mixing: an object gets the weighted mean of what the playing clips give it; a clip that does
// not move it gives it its rest pose (where it stood when the player was bound). While nothing
// plays, nothing is written, so the pose stays where the last clip left it: a clip that ran to
// its end holds its last frame.

#include "platform/Ref.h"
#include "platform/anim/Clip.h"

#include <cstdint>
#include <vector>

namespace tg {

class SceneObject;

struct ClipState {
    float time = 0.f;     // seconds into the clip (a looping clip's time wraps round its length)
    float speed = 1.f;
    float weight = 0.f;   // blend weight, 0..1
    float fadeRate = 0.f; // weight change per second while cross-fading (negative: fading out)
    bool playing = false;
};

class ClipPlayer {
public:
    /// Makes sure there is a state for every clip and that the tracks are bound to the objects
    /// below `root`. Binding happens only when the clips changed; the rest pose is taken then.
    void prepare(SceneObject& root, const std::vector<AnimClip>& clips);

    const std::vector<ClipState>& states() const { return states_; }
    std::vector<ClipState>& states() { return states_; }

    /// Clip `i` from its start at full weight, every other clip stopped.
    void play(std::size_t i);
    /// Clip `i` fades in over `seconds` and every other playing clip fades out; a clip already
    /// playing or fading in goes on where it is.
    void crossFade(std::size_t i, float seconds);
    void stop();
    bool anyPlaying() const;

    /// Moves the clips on by `dt` seconds of game time and writes the pose. Clips that ran to
    /// their end stop after their last frame is written.
    void update(const std::vector<AnimClip>& clips, float dt);

private:
    struct Channel {
        Ref<SceneObject> target;
        Vec3 restPosition{0, 0, 0};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1, 1, 1};
        std::uint8_t moved = 0;  // which of the three some clip moves (ClipBones::kPosition...)
        // Mixing room, kept from frame to frame.
        Vec3 position{0, 0, 0};
        Quat rotation{0, 0, 0, 0};
        Vec3 scale{0, 0, 0};
        float positionWeight = 0.f, rotationWeight = 0.f, scaleWeight = 0.f;
    };

    void bind(SceneObject& root, const std::vector<AnimClip>& clips);
    // The channel moving `target` (made on first use); kNoChannel for none.
    std::uint32_t channelFor(SceneObject* target);
    void advance(const std::vector<AnimClip>& clips, float dt);
    void mix(const std::vector<AnimClip>& clips);
    void poseOne(const std::vector<AnimClip>& clips, std::size_t i);
    /// f(track, channel, time) for every track of clip `i` that moves something.
    template <class F> void eachTrack(const std::vector<AnimClip>& clips, std::size_t i, F&& f);
    void write();
    void retire(const std::vector<AnimClip>& clips);

    std::vector<ClipState> states_;
    std::vector<Channel> channels_;
    std::vector<std::uint32_t> trackChannel_;  // every clip's tracks in turn: the channel each moves
    std::vector<std::uint32_t> firstTrack_;    // per clip: where its tracks start in trackChannel_
    std::vector<const void*> boundTracks_;     // per clip: the track list bound, to see a change
    bool bound_ = false;
    bool changed_ = true;  // a state was set since the pose was last written
};

} // namespace tg
