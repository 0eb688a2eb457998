/*
 * Turns a list of clips and their per-clip states into local positions, rotations and scales on
 * scene objects. prepare() has to run first with the same clips: it sizes the states and binds
 * tracks to channels, one per distinct object, which also keep the rest pose. update() then moves
 * times and fades on, gathers the pose in the channels, writes it to the objects and lastly stops
 * the clips that are done. The changed_ flag lets an update with zero time still write once after
 * a new order or binding.
 */
#include "platform/anim/ClipPlayer.h"

#include "platform/SceneObject.h"
#include "platform/anim/ClipBones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tg {

namespace {

// Marks a path or track that found no object; eachTrack() passes over such tracks.
constexpr std::uint32_t kNoChannel = std::numeric_limits<std::uint32_t>::max();

/// q on the same side of the sphere as `like`, so that sums of rotations do not cancel out.
Quat alike(const Quat& q, const Quat& like) { return glm::dot(q, like) < 0.f ? -q : q; }

float clipTime(const AnimClip& c, const ClipState& s) {
    // A looping time is already wrapped by advance(). Any other may have run past the end, so time
    // 2.03 in a clip of length 2 samples at 2; the inner max keeps the upper bound from falling
    // below the lower, which std::clamp forbids.
    return c.loop ? s.time : std::clamp(s.time, 0.f, std::max(c.length, 0.f));
}

} // namespace

void ClipPlayer::prepare(SceneObject& root, const std::vector<AnimClip>& clips) {
    if (states_.size() != clips.size()) states_.resize(clips.size());
    // Track lists are compared by address, not content, so a different list object in any place
    // causes a new binding.
    bool same = bound_ && boundTracks_.size() == clips.size();
    for (std::size_t i = 0; same && i < clips.size(); ++i) same = boundTracks_[i] == clips[i].tracks.get();
    if (!same) bind(root, clips);
}

std::uint32_t ClipPlayer::channelFor(SceneObject* target) {
    if (!target) return kNoChannel;
    // Two paths may name one object.
    for (std::size_t k = 0; k < channels_.size(); ++k)
        if (channels_[k].target.get() == target) return static_cast<std::uint32_t>(k);
    // The rest pose is read here, once per object and binding, so whatever pose the object has at
    // that moment becomes its rest.
    Channel c;
    c.target = Ref<SceneObject>(target);
    c.restPosition = target->localPosition();
    c.restRotation = target->localRotation();
    c.restScale = target->localScale();
    channels_.push_back(c);
    return static_cast<std::uint32_t>(channels_.size() - 1);
}

void ClipPlayer::bind(SceneObject& root, const std::vector<AnimClip>& clips) {
    // A list read from data knows its bones already; one made in code is worked out here.
    std::shared_ptr<const ClipBones> made;
    const ClipBones* bones = ClipBones::carried(clips);
    // `made` owns the freshly worked out bones until the end of this function, while `bones` only
    // points at them.
    if (!bones) {
        made = ClipBones::of(clips);
        bones = made.get();
    }
    channels_.clear();
    channels_.reserve(bones->paths.size());
    std::vector<std::uint32_t> channelOfPath(bones->paths.size(), kNoChannel);
    for (std::size_t p = 0; p < bones->paths.size(); ++p) {
        const std::uint32_t ch = channelFor(trackTarget(root, bones->paths[p]));
        // Flags are added rather than set, because a second path to the same object may move a
        // different part of it.
        if (ch != kNoChannel) channels_[ch].moved |= bones->moved[p];
        channelOfPath[p] = ch;
    }
    trackChannel_.resize(bones->trackPath.size());
    // Goes from track to path to channel: if track 5 uses path 2 and path 2 found channel 0, then
    // trackChannel_[5] is 0.
    for (std::size_t k = 0; k < bones->trackPath.size(); ++k) trackChannel_[k] = channelOfPath[bones->trackPath[k]];
    firstTrack_ = bones->firstTrack;
    boundTracks_.resize(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) boundTracks_[i] = clips[i].tracks.get();
    bound_ = true;
    changed_ = true;
}

void ClipPlayer::play(std::size_t i) {
    for (auto& s : states_) {
        s.playing = false;
        s.weight = 0.f;
        s.fadeRate = 0.f;
    }
    // An index out of range therefore stops everything and starts nothing. The speed of each clip
    // is left as it was.
    if (i >= states_.size()) return;
    ClipState& s = states_[i];
    s.playing = true;
    s.time = 0.f;
    s.weight = 1.f;
    changed_ = true;
}

void ClipPlayer::crossFade(std::size_t i, float seconds) {
    // With no fade time the rate is so large that the next step of ordinary length finishes the
    // fade: 1e9 times 0.016 is clamped to 1.
    const float rate = seconds > 0.f ? 1.f / seconds : 1e9f;
    for (std::size_t k = 0; k < states_.size(); ++k) {
        ClipState& s = states_[k];
        if (k == i) {
            if (!s.playing) {
                s.playing = true;
                s.time = 0.f;
                s.weight = 0.f;
            }
            // A clip caught while fading out turns round from its present weight: at 0.4 with a
            // half-second fade (rate 2) it is full after 0.3 seconds. One already at full weight
            // needs no fade.
            s.fadeRate = s.weight < 1.f ? rate : 0.f;
        } else if (s.playing) {
            s.fadeRate = -rate;
        }
    }
    changed_ = true;
}

void ClipPlayer::stop() {
    // Only the speed survives. As nothing plays afterwards, update() returns early and the objects
    // keep their last pose.
    for (auto& s : states_) s = ClipState{0.f, s.speed, 0.f, 0.f, false};
    changed_ = true;
}

bool ClipPlayer::anyPlaying() const {
    for (const auto& s : states_)
        if (s.playing) return true;
    return false;
}

void ClipPlayer::update(const std::vector<AnimClip>& clips, float dt) {
    if (!anyPlaying()) {
        changed_ = false;
        return;
    }
    // Standing time and no new order: the pose written last is still the pose.
    if (dt == 0.f && !changed_) return;
    // retire() has to come after write(): it clears the weight of an ended clip, which would
    // otherwise drop out of the mix before its last frame was shown.
    advance(clips, dt);
    mix(clips);
    write();
    retire(clips);
    changed_ = false;
}

void ClipPlayer::advance(const std::vector<AnimClip>& clips, float dt) {
    for (std::size_t i = 0; i < states_.size() && i < clips.size(); ++i) {
        ClipState& s = states_[i];
        if (!s.playing) continue;
        const AnimClip& c = clips[i];
        s.time += dt * s.speed;
        if (c.loop && c.length > 0.f && (s.time >= c.length || s.time < 0.f)) {
            // fmod keeps the sign, so playing backwards needs the extra step: with length 2, time
            // 2.5 becomes 0.5, while -0.5 stays -0.5 and is then lifted to 1.5.
            s.time = std::fmod(s.time, c.length);
            if (s.time < 0.f) s.time += c.length;
        }
        if (s.fadeRate != 0.f) {
            s.weight = clamp01(s.weight + s.fadeRate * dt);
            // A finished fade-in drops its rate, but a finished fade-out keeps its negative one,
            // by which retire() knows the clip is to be stopped.
            if (s.weight >= 1.f && s.fadeRate > 0.f) s.fadeRate = 0.f;
        }
    }
}

template <class F>
void ClipPlayer::eachTrack(const std::vector<AnimClip>& clips, std::size_t i, F&& f) {
    const AnimClip& clip = clips[i];
    if (!clip.tracks) return;
    const float t = clipTime(clip, states_[i]);
    // trackChannel_ holds the tracks of all clips end to end: if this clip starts at 4, its track
    // 2 is found at entry 6. This relies on the binding matching the clips passed in.
    const std::uint32_t first = firstTrack_[i];
    for (std::size_t k = 0; k < clip.tracks->size(); ++k) {
        const std::uint32_t ch = trackChannel_[first + k];
        if (ch != kNoChannel) f((*clip.tracks)[k], channels_[ch], t);
    }
}

void ClipPlayer::poseOne(const std::vector<AnimClip>& clips, std::size_t i) {
    // Every channel starts from rest, so an object that only another clip moves goes back to its
    // rest pose instead of keeping a stale one.
    for (Channel& c : channels_) {
        c.position = c.restPosition;
        c.rotation = c.restRotation;
        c.scale = c.restScale;
    }
    eachTrack(clips, i, [](const ClipTrack& track, Channel& c, float t) {
        if (!track.position.empty()) c.position = sampleKeys(track.position, t);
        if (!track.rotation.empty()) c.rotation = sampleKeys(track.rotation, t);
        if (!track.scale.empty()) c.scale = sampleKeys(track.scale, t);
    });
}

void ClipPlayer::mix(const std::vector<AnimClip>& clips) {
    // Most of the time one clip plays at full weight: its keys are the pose.
    std::size_t only = 0, weighted = 0;
    float total = 0.f;
    for (std::size_t i = 0; i < states_.size() && i < clips.size(); ++i)
        if (states_[i].playing) {
            total += states_[i].weight;
            if (states_[i].weight > 0.f) {
                ++weighted;
                only = i;
            }
        }
    // A lone clip below full weight does not qualify, since the share it leaves over still has to
    // be filled in below.
    if (weighted == 1 && total >= 1.f) {
        poseOne(clips, only);
        return;
    }
    for (Channel& c : channels_) {
        c.position = Vec3(0);
        // All zeros, not the identity rotation, because this is the start of a sum.
        c.rotation = Quat(0, 0, 0, 0);
        c.scale = Vec3(0);
        c.positionWeight = c.rotationWeight = c.scaleWeight = 0.f;
    }
    for (std::size_t i = 0; i < states_.size() && i < clips.size(); ++i) {
        const ClipState& s = states_[i];
        if (!s.playing || s.weight <= 0.f) continue;
        const float w = s.weight;
        eachTrack(clips, i, [w](const ClipTrack& track, Channel& c, float t) {
            if (!track.position.empty()) {
                c.position += w * sampleKeys(track.position, t);
                c.positionWeight += w;
            }
            if (!track.rotation.empty()) {
                // q and -q are the same rotation, so each sample is turned to the side of the rest
                // rotation before it is added.
                c.rotation += w * alike(sampleKeys(track.rotation, t), c.restRotation);
                c.rotationWeight += w;
            }
            if (!track.scale.empty()) {
                c.scale += w * sampleKeys(track.scale, t);
                c.scaleWeight += w;
            }
        });
    }
    // What the playing clips leave over: a playing clip that does not move an object holds it
    // at rest; the share no clip holds yet (a clip fading in on its own) stays where it is.
    const float held = std::max(0.f, 1.f - total), scaleBy = total > 1.f ? 1.f / total : 1.f;
    for (Channel& c : channels_) {
        SceneObject* o = c.target.get();
        if (!o) continue;
        // Say clips play at 0.5 and 0.3 and only the first moves this position: the sum holds 0.5
        // of its key, 0.3 of rest is added, and the remaining 0.2 is the object's present place.
        // Were the weights to total 1.5, scaleBy would bring the sum back by 2/3 and nothing would
        // be held.
        if (c.moved & ClipBones::kPosition)
            c.position = (c.position + (total - c.positionWeight) * c.restPosition) * scaleBy + held * o->localPosition();
        // Needs no scaleBy, since write() normalises the result and the length of the sum does not
        // matter.
        if (c.moved & ClipBones::kRotation)
            c.rotation = c.rotation + (total - c.rotationWeight) * c.restRotation +
                         held * alike(o->localRotation(), c.restRotation);
        if (c.moved & ClipBones::kScale)
            c.scale = (c.scale + (total - c.scaleWeight) * c.restScale) * scaleBy + held * o->localScale();
    }
}

void ClipPlayer::write() {
    for (Channel& c : channels_) {
        SceneObject* o = c.target.get();
        if (!o) continue;
        // Only what changed is set, so a still pose does not make the world look again.
        if ((c.moved & ClipBones::kPosition) && o->localPosition() != c.position) o->setLocalPosition(c.position);
        // Opposing rotations can sum to almost nothing, which has no direction to normalise; the
        // rest rotation stands in then.
        if (c.moved & ClipBones::kRotation) {
            // Set through the same normalising the object does, so an unchanged pose compares equal.
            const Quat q = glm::length(c.rotation) > 1e-6f ? glm::normalize(c.rotation) : c.restRotation;
            if (o->localRotation() != glm::normalize(q)) o->setLocalRotation(q);
        }
        if ((c.moved & ClipBones::kScale) && o->localScale() != c.scale) o->setLocalScale(c.scale);
    }
}

void ClipPlayer::retire(const std::vector<AnimClip>& clips) {
    for (std::size_t i = 0; i < states_.size() && i < clips.size(); ++i) {
        ClipState& s = states_[i];
        if (!s.playing) continue;
        const AnimClip& c = clips[i];
        // The end depends on direction: a clip running forwards ends at its length, one running
        // backwards at 0. Looping clips stop only by fading out.
        const bool ended = !c.loop && ((s.speed >= 0.f && s.time >= c.length) || (s.speed < 0.f && s.time <= 0.f));
        if (ended) {
            s.time = std::clamp(s.time, 0.f, std::max(c.length, 0.f));
            s.playing = false;
            s.weight = 0.f;
            s.fadeRate = 0.f;
        } else if (s.weight <= 0.f && s.fadeRate < 0.f) {
            // Needing a negative rate as well as zero weight spares a clip that has just begun to
            // fade in.
            s.playing = false;
            s.fadeRate = 0.f;
        }
    }
}

} // namespace tg
