#pragma once
// Named clips on a model: play one (stopping the others), cross-fade, queue, per-clip speed.
// The renderer poses the model from the clip states; the game asks what is playing.

#include "platform/Component.h"

#include <vector>

namespace tg {

struct AnimClip {
    std::string name;
    float length = 1.f;  // seconds at speed 1
    bool loop = true;
};

struct ClipState {
    float time = 0.f;     // seconds into the clip
    float speed = 1.f;
    float weight = 0.f;   // blend weight, 0..1
    float fadeRate = 0.f; // weight change per second while cross-fading (negative: fading out)
    bool playing = false;
};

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
    const std::vector<ClipState>& states() const { return states_; }

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    int index(const std::string& name) const;
    void ensureStates();
    std::vector<ClipState> states_;
    std::vector<std::string> queue_;
};

template <>
struct FieldCodec<AnimClip> {
    static void load(AnimClip& dst, const nlohmann::json& j, LoadContext& ctx);
    static void copy(AnimClip& dst, const AnimClip& src, const CopyContext&) { dst = src; }
    static std::string print(const AnimClip& c);
};

} // namespace tg
