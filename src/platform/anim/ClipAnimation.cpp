#include "platform/anim/ClipAnimation.h"

#include "platform/Engine.h"

#include <nlohmann/json.hpp>

namespace tg {

int ClipAnimation::index(const std::string& name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

void ClipAnimation::ensureStates() {
    if (states_.size() != clips.size()) states_.resize(clips.size());
}

void ClipAnimation::onCreate() { ensureStates(); }

void ClipAnimation::onStart() {
    if (playOnStart && !defaultClip.empty() && !isPlaying()) play(defaultClip);
}

bool ClipAnimation::play(const std::string& name) {
    ensureStates();
    const int i = index(name);
    if (i < 0) return false;
    for (auto& s : states_) {
        s.playing = false;
        s.weight = 0.f;
        s.fadeRate = 0.f;
    }
    auto& s = states_[static_cast<std::size_t>(i)];
    s.playing = true;
    s.time = 0.f;
    s.weight = 1.f;
    queue_.clear();
    return true;
}

bool ClipAnimation::crossFade(const std::string& name, float fadeSeconds) {
    ensureStates();
    const int i = index(name);
    if (i < 0) return false;
    const float rate = fadeSeconds > 0.f ? 1.f / fadeSeconds : 1e9f;
    for (std::size_t k = 0; k < states_.size(); ++k) {
        auto& s = states_[k];
        if (static_cast<int>(k) == i) {
            if (!s.playing) {
                s.playing = true;
                s.time = 0.f;
            }
            s.fadeRate = rate;
        } else if (s.playing) {
            s.fadeRate = -rate;
        }
    }
    queue_.clear();
    return true;
}

bool ClipAnimation::playQueued(const std::string& name) {
    if (index(name) < 0) return false;
    if (!isPlaying()) return play(name);
    queue_.push_back(name);
    return true;
}

void ClipAnimation::stop() {
    for (auto& s : states_) s = ClipState{0.f, s.speed, 0.f, 0.f, false};
    queue_.clear();
}

bool ClipAnimation::isPlaying(const std::string& name) const {
    const int i = index(name);
    return i >= 0 && static_cast<std::size_t>(i) < states_.size() && states_[static_cast<std::size_t>(i)].playing;
}

bool ClipAnimation::isPlaying() const {
    for (const auto& s : states_)
        if (s.playing) return true;
    return false;
}

void ClipAnimation::setSpeed(const std::string& name, float sp) {
    ensureStates();
    const int i = index(name);
    if (i >= 0) states_[static_cast<std::size_t>(i)].speed = sp;
}

float ClipAnimation::speed(const std::string& name) const {
    const int i = index(name);
    return i >= 0 && static_cast<std::size_t>(i) < states_.size() ? states_[static_cast<std::size_t>(i)].speed : 1.f;
}

float ClipAnimation::length(const std::string& name) const {
    const int i = index(name);
    return i >= 0 ? clips[static_cast<std::size_t>(i)].length : 0.f;
}

std::string ClipAnimation::current() const {
    int best = -1;
    float w = -1.f;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].playing && states_[i].weight > w) {
            w = states_[i].weight;
            best = static_cast<int>(i);
        }
    return best < 0 ? std::string() : clips[static_cast<std::size_t>(best)].name;
}

void ClipAnimation::onFrame() {
    ensureStates();
    const float dt = engine().time().deltaTime;
    bool anyPlaying = false;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        auto& s = states_[i];
        if (!s.playing) continue;
        const AnimClip& c = clips[i];
        s.time += dt * s.speed;
        if (s.fadeRate != 0.f) {
            s.weight = clamp01(s.weight + s.fadeRate * dt);
            if (s.weight >= 1.f && s.fadeRate > 0.f) s.fadeRate = 0.f;
            if (s.weight <= 0.f && s.fadeRate < 0.f) {
                s.playing = false;
                s.fadeRate = 0.f;
            }
        }
        if (!c.loop && c.length > 0.f && s.time >= c.length) {
            s.time = c.length;
            s.playing = false;
            s.weight = 0.f;
        }
        anyPlaying = anyPlaying || s.playing;
    }
    if (!anyPlaying && !queue_.empty()) {
        const std::string next = queue_.front();
        queue_.erase(queue_.begin());
        const auto rest = queue_;
        play(next);
        queue_ = rest;
    }
}

void FieldCodec<AnimClip>::load(AnimClip& dst, const nlohmann::json& j, LoadContext&) {
    if (j.is_string()) {
        dst = AnimClip{j.get<std::string>(), 1.f, true};
        return;
    }
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        throw SceneError("expected a clip { \"name\", \"length\", \"loop\" }");
    dst.name = j["name"].get<std::string>();
    if (j.contains("length")) {
        if (!j["length"].is_number()) throw SceneError("clip length: expected a number");
        dst.length = j["length"].get<float>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) throw SceneError("clip loop: expected true or false");
        dst.loop = j["loop"].get<bool>();
    }
}

std::string FieldCodec<AnimClip>::print(const AnimClip& c) { return quoteString(c.name); }

TG_COMPONENT(ClipAnimation) {
    c.field("clips", &ClipAnimation::clips);
    c.field("defaultClip", &ClipAnimation::defaultClip);
    c.field("playOnStart", &ClipAnimation::playOnStart);
}

} // namespace tg
