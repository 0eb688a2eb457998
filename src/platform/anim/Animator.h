#pragma once
// A state-machine animator: states bound to clips, transitions on boolean parameters. Each
// time it is enabled it starts again from its first state at the start of that state's clip;
// while it is disabled nothing moves, so its objects stay where the animation had brought
// them. Its clips move the objects below it (or the object itself, path "") in the frame's
// animation phase, like the clip animation's.
//
//   { "type": "Animator", "enabled": false,
//     "clips": [ CLIP, ... ]  or the name of a clip file,
//     "states": [ { "name": "Opening", "clip": "Open", "speed": 1 }, ... ],
//     "defaultState": "Opening",                      (the first state when empty)
//     "transitions": [ { "from": "Opening", "to": "Shut", "when": "shut", "is": true,
//                        "fade": 0.3 }, ... ] }          (from "" or "any": from every state)
//
// A transition is taken when the parameter named by "when" has the value "is"; the first one
// that applies in the list wins, one a frame. Parameters nobody set read false.

#include "platform/Component.h"
#include "platform/anim/ClipPlayer.h"

#include <map>

namespace tg {

struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1.f;
};

struct AnimatorTransition {
    std::string from;  // "" or "any": from every state
    std::string to;
    std::string when;  // the boolean parameter
    bool is = true;
    float fade = 0.f;  // seconds of cross-fade into the new state's clip
};

class Animator : public Component {
public:
    std::string controller;  // a name for the look it gives (the renderer may read it)
    std::vector<AnimClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    void setBool(const std::string& name, bool v) { params_[name] = v; }
    bool getBool(const std::string& name) const {
        auto it = params_.find(name);
        return it != params_.end() && it->second;
    }
    const std::map<std::string, bool>& params() const { return params_; }
    /// The state it is in, or "" before it first ran or when it has none.
    std::string currentState() const;
    const std::vector<ClipState>& clipStates() const { return player_.states(); }

    void onEnable() override;
    void onAnimate() override;
    /// Scene check: states name its clips, transitions its states, tracks objects below it.
    void check() const;

private:
    int stateIndex(const std::string& name) const;
    int clipIndex(const std::string& name) const;
    void enter(int state, float fade);
    void takeTransition();

    std::map<std::string, bool> params_;
    ClipPlayer player_;
    int state_ = -1;
};

template <>
struct FieldCodec<AnimatorState> {
    static void load(AnimatorState& dst, const nlohmann::json& j, LoadContext& ctx);
    static void copy(AnimatorState& dst, const AnimatorState& src, const CopyContext&) { dst = src; }
    static std::string print(const AnimatorState& s);
};

template <>
struct FieldCodec<AnimatorTransition> {
    static void load(AnimatorTransition& dst, const nlohmann::json& j, LoadContext& ctx);
    static void copy(AnimatorTransition& dst, const AnimatorTransition& src, const CopyContext&) { dst = src; }
    static std::string print(const AnimatorTransition& t);
};

} // namespace tg
