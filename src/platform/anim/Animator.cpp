/*
 * Runs a state machine over a list of clips, taking at most one transition a frame before it
 * advances the player. Other code sets boolean parameters; takeTransition compares them with the
 * transitions in list order and hands the winner to enter, which is the one place that changes
 * state_ and starts a clip. States, clips and transitions refer to each other by name: check
 * verifies those names for a scene, and the running code looks them up again as indices. The
 * codecs turn scene JSON into states and transitions and throw SceneError on bad input.
 */
#include "platform/anim/Animator.h"

#include "platform/Engine.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tg {

namespace {

using nlohmann::json;

[[noreturn]] void bad(const std::string& what) { throw SceneError(what); }

// A missing key gives "", just like an empty string, so callers that need a value test for empty
// afterwards.
std::string stringOf(const json& j, const char* key, const char* what) {
    if (!j.contains(key)) return {};
    if (!j[key].is_string()) bad(std::string(what) + "." + key + ": expected a string");
    return j[key].get<std::string>();
}

float numberOf(const json& j, const char* key, float def, const char* what) {
    if (!j.contains(key)) return def;
    const json& v = j[key];
    // The type is tested first, since get<double> on a string would throw the JSON library's own
    // exception instead of SceneError. Negative values pass.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e6)
        bad(std::string(what) + "." + key + ": expected a number");
    return v.get<float>();
}

void onlyKeys(const json& j, std::initializer_list<const char*> keys, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = it.key() == "comment";
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) bad(std::string(what) + ": unknown key \"" + it.key() + "\"");
    }
}

bool fromAny(const std::string& from) { return from.empty() || from == "any"; }

} // namespace

int Animator::stateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::clipIndex(const std::string& name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Animator::currentState() const {
    return state_ >= 0 && static_cast<std::size_t>(state_) < states.size() ? states[static_cast<std::size_t>(state_)].name
                                                                             : std::string();
}

// `state` must be a valid index. The player's states run parallel to clips, so they are resized
// before one is indexed. A state whose clip is missing stops the player but still counts as
// entered, so its transitions keep working. Speed sits in the clip's slot and is written on every
// entry because two states may share a clip.
void Animator::enter(int state, float fade) {
    state_ = state;
    if (player_.states().size() != clips.size()) player_.states().resize(clips.size());
    const int clip = clipIndex(states[static_cast<std::size_t>(state)].clip);
    if (clip < 0) {
        player_.stop();
        return;
    }
    player_.states()[static_cast<std::size_t>(clip)].speed = states[static_cast<std::size_t>(state)].speed;
    if (fade > 0.f) player_.crossFade(static_cast<std::size_t>(clip), fade);
    else player_.play(static_cast<std::size_t>(clip));
}

void Animator::onEnable() {
    // From the start of the animation, each time it is enabled again.
    if (states.empty()) return;
    // An unknown defaultState falls back to state 0. Parameters keep their earlier values, so a
    // transition may follow in the next onAnimate.
    const int first = defaultState.empty() ? 0 : stateIndex(defaultState);
    enter(first < 0 ? 0 : first, 0.f);
}

// With A -> B and B -> C waiting on the same parameter, the first frame ends in B and the next in
// C.
void Animator::takeTransition() {
    const std::string* current = state_ >= 0 ? &states[static_cast<std::size_t>(state_)].name : nullptr;
    for (const AnimatorTransition& t : transitions) {
        if (!fromAny(t.from) && (!current || t.from != *current)) continue;
        // Taking a transition does not reset its parameter, so without this a rule from "any" to
        // "Shut" would enter Shut again every frame.
        if (current && t.to == *current) continue;
        if (getBool(t.when) != t.is) continue;
        const int to = stateIndex(t.to);
        if (to < 0) continue;
        enter(to, t.fade);
        return;
    }
}

void Animator::onAnimate() {
    if (states.empty()) return;
    // Comes before the update, so a newly entered clip is already advanced in this frame.
    takeTransition();
    player_.prepare(object(), clips);
    player_.update(clips, engine().time().deltaTime);
}

void Animator::check() const {
    checkClipPaths(object(), clips);
    for (const AnimatorState& s : states)
        if (clipIndex(s.clip) < 0) bad("state \"" + s.name + "\" plays clip \"" + s.clip + "\", which the animator lacks");
    if (!defaultState.empty() && stateIndex(defaultState) < 0) bad("defaultState \"" + defaultState + "\" is not one of its states");
    for (const AnimatorTransition& t : transitions) {
        if (!fromAny(t.from) && stateIndex(t.from) < 0) bad("a transition leaves \"" + t.from + "\", which is not one of its states");
        if (stateIndex(t.to) < 0) bad("a transition goes to \"" + t.to + "\", which is not one of its states");
    }
}

void FieldCodec<AnimatorState>::load(AnimatorState& dst, const json& j, LoadContext&) {
    if (!j.is_object()) bad("expected a state { \"name\", \"clip\", \"speed\" }");
    onlyKeys(j, {"name", "clip", "speed"}, "state");
    dst.name = stringOf(j, "name", "state");
    dst.clip = stringOf(j, "clip", "state");
    dst.speed = numberOf(j, "speed", 1.f, "state");
    // Whether the clip exists is left to Animator::check, as the codec sees one state and not the
    // clip list.
    if (dst.name.empty()) bad("a state needs a name");
}

std::string FieldCodec<AnimatorState>::print(const AnimatorState& s) { return quoteString(s.name); }

void FieldCodec<AnimatorTransition>::load(AnimatorTransition& dst, const json& j, LoadContext&) {
    if (!j.is_object()) bad("expected a transition { \"from\", \"to\", \"when\", \"is\", \"fade\" }");
    onlyKeys(j, {"from", "to", "when", "is", "fade"}, "transition");
    dst.from = stringOf(j, "from", "transition");
    dst.to = stringOf(j, "to", "transition");
    dst.when = stringOf(j, "when", "transition");
    if (j.contains("is")) {
        if (!j["is"].is_boolean()) bad("transition.is: expected true or false");
        dst.is = j["is"].get<bool>();
    }
    dst.fade = numberOf(j, "fade", 0.f, "transition");
    if (dst.to.empty() || dst.when.empty()) bad("a transition needs \"to\" and \"when\"");
}

// Gives, for example, "any -> Shut when shut".
std::string FieldCodec<AnimatorTransition>::print(const AnimatorTransition& t) {
    return quoteString((t.from.empty() ? std::string("any") : t.from) + " -> " + t.to + " when " + t.when);
}

TG_COMPONENT(Animator) {
    TG_FIELD(c, controller);
    TG_FIELD(c, clips);
    TG_FIELD(c, states);
    TG_FIELD(c, transitions);
    TG_FIELD(c, defaultState);
    c.check(&Animator::check);
}

} // namespace tg
