#pragma once
// Named clips on an object: play one (stopping the others), cross-fade, queue, per-clip speed.
// The clips' tracks move the objects below it (an animal's bones); the engine advances and
// poses them in the frame's animation phase, before anything reads the bones. The game asks
// what is playing.

#include "platform/Component.h"
#include "platform/anim/ClipPlayer.h"

#include <vector>

namespace tg {

class ClipAnimation : public Component {
public:
    std::vector<AnimClip> clips;
    std::string defaultClip;  // played when the component starts, if set
    bool playOnStart = true;

    bool hasClip(const std::string& name) const { return index(name) >= 0; }
    /// Plays `name` from its start, stopping every other clip. False if there is no such clip.
    bool play(const std::string& name);
    /// Fades `name` in and the others out over `fadeSeconds`; a clip already playing continues.
    bool crossFade(const std::string& name, float fadeSeconds = 0.3f);
    /// Plays `name` once the clips playing now have ended.
    bool playQueued(const std::string& name);
    void stop();
    bool isPlaying(const std::string& name) const;
    bool isPlaying() const;
    void setSpeed(const std::string& name, float speed);
    float speed(const std::string& name) const;
    float length(const std::string& name) const;
    /// The clip with the highest weight, or "" when nothing plays.
    std::string current() const;
    const std::vector<ClipState>& states() const { return player_.states(); }

    void onStart() override;
    void onAnimate() override;
    /// Scene check: every track moves an object below this one.
    void check() const;

private:
    int index(const std::string& name) const;
    void ensureStates();
    ClipPlayer player_;
    std::vector<int> queue_;  // clip indices, in the order they were queued
};

} // namespace tg
