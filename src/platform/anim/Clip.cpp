/*
 * Reads clips from scene data or clip files, checks them, and samples their keys at a given time.
 * Reading goes down from list to clip to track to keys, and errors thrown below are caught on the
 * way up to add where they happened. The readers set up what sampling relies on: no empty key
 * arrays, times in order, and neighbouring rotations of matching sign. Parsed files stay in
 * ClipFiles, and clips copied from them share their tracks. Finding the objects that the paths
 * name is a separate step, since it needs the object that plays the clips.
 */
#include "platform/anim/Clip.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/anim/ClipBones.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tg {

namespace {

using nlohmann::json;

// Step gives 0 across the whole span, which sampleKeys takes as holding the key. Smooth has zero
// slope at both ends and turns 0.25 into 0.15625.
float eased(float u, KeyBlend blend) {
    switch (blend) {
    case KeyBlend::Step: return 0.f;
    case KeyBlend::Smooth: return u * u * (3.f - 2.f * u);
    default: return u;
    }
}

/// The key at or before `time` and how far `time` is on to the next (0 before the first key
/// and after the last).
template <class Key>
std::pair<std::size_t, float> segment(const std::vector<Key>& keys, float time) {
    // Both ends return a fraction of 0, so sampleKeys does not reach for a key after the last.
    if (keys.size() == 1 || time <= keys.front().time) return {0, 0.f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.f};
    // Finds the first key later than `time`; the one before it starts the segment. Keys at 0, 1
    // and 3 with time 1.5 give i = 1 and u = 0.5 / 2 = 0.25. Where two keys inside the range have
    // the same time, the later one is used, so a value can jump.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& k) { return t < k.time; });
    const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    const float u = span > 0.f ? (time - keys[i].time) / span : 1.f;
    return {i, eased(u, keys[i].blend)};
}

[[noreturn]] void bad(const std::string& what) { throw SceneError(what); }

float finite(const json& j, const char* what) {
    if (!j.is_number()) bad(std::string(what) + ": expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e7) bad(std::string(what) + ": expected a number of sensible size");
    return static_cast<float>(v);
}

KeyBlend blendOf(const json& j) {
    if (!j.is_string()) bad("a key's last entry: expected \"linear\", \"smooth\" or \"step\"");
    const std::string s = j.get<std::string>();
    if (s == "linear") return KeyBlend::Linear;
    if (s == "smooth") return KeyBlend::Smooth;
    if (s == "step") return KeyBlend::Step;
    bad("key blend \"" + s + "\": expected \"linear\", \"smooth\" or \"step\"");
}

/// [t, x, y, z] or [t, x, y, z, "blend"], keys in time order.
template <class Key, class Make>
std::vector<Key> readKeys(const json& j, const char* what, Make make) {
    if (!j.is_array() || j.empty()) bad(std::string(what) + ": expected an array of keys [t, x, y, z]");
    std::vector<Key> keys;
    keys.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        const std::string at = std::string(what) + "[" + std::to_string(i) + "]";
        if (!k.is_array() || (k.size() != 4 && k.size() != 5)) bad(at + ": expected [t, x, y, z] or [t, x, y, z, blend]");
        Key key;
        key.time = finite(k[0], at.c_str());
        if (key.time < 0.f) bad(at + ": a key's time cannot be negative");
        // Equal times pass, but a step backwards would break the binary search in segment.
        if (!keys.empty() && key.time < keys.back().time) bad(at + ": keys must be in time order");
        key.value = make(Vec3(finite(k[1], at.c_str()), finite(k[2], at.c_str()), finite(k[3], at.c_str())));
        if (k.size() == 5) key.blend = blendOf(k[4]);
        keys.push_back(key);
    }
    return keys;
}

// A quaternion and its negative are the same rotation, so the last loop flips a key whose dot
// product with the one before is negative. It must run front to back, comparing each key with a
// neighbour already settled. Close keys then have a dot near 1 and can take the cheap blend in
// sampleKeys.
ClipTrack readTrack(const json& j) {
    if (!j.is_object()) bad("expected a track { \"path\", \"rotation\", \"position\", \"scale\" }");
    ClipTrack t;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "path") {
            if (!it->is_string()) bad("path: expected a string");
            t.path = it->get<std::string>();
        } else if (key == "position") {
            t.position = readKeys<Vec3Key>(*it, "position", [](const Vec3& v) { return v; });
        } else if (key == "rotation") {
            t.rotation = readKeys<QuatKey>(*it, "rotation", [](const Vec3& v) { return eulerDegrees(v); });
        } else if (key == "scale") {
            t.scale = readKeys<Vec3Key>(*it, "scale", [](const Vec3& v) { return v; });
        } else if (key != "comment") {
            bad("unknown key \"" + key + "\" in a track");
        }
    }
    if (!j.contains("path")) bad("a track needs a \"path\"");
    // Neighbouring rotations take the short way round.
    for (std::size_t i = 1; i < t.rotation.size(); ++i)
        if (glm::dot(t.rotation[i - 1].value, t.rotation[i].value) < 0.f) t.rotation[i].value = -t.rotation[i].value;
    return t;
}

std::filesystem::path clipFilePath(const Engine& engine, const std::string& name) {
    // The name becomes part of a path, so separators, "..", a NUL and a leading dot are refused.
    // "Deer" gives clips/Deer.json under the scenes folder.
    const bool refused = name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                         name.find("..") != std::string::npos || name.find('\0') != std::string::npos || name[0] == '.';
    if (refused) bad("clip file \"" + name + "\" refused: a clip file is named by its name alone");
    return engine.scenesDir() / "clips" / (name + ".json");
}

} // namespace

Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time) {
    const auto [i, u] = segment(keys, time);
    // u is 0 at either end, exactly on a key and throughout a step segment; returning here keeps
    // keys[i + 1] inside the vector.
    if (u <= 0.f) return keys[i].value;
    return glm::mix(keys[i].value, keys[i + 1].value, u);
}

// The dot product of two unit quaternions is the cosine of half the angle between them, so the
// 0.99 limit lies at about 16 degrees of turn.
Quat sampleKeys(const std::vector<QuatKey>& keys, float time) {
    const auto [i, u] = segment(keys, time);
    if (u <= 0.f) return keys[i].value;
    const Quat& a = keys[i].value;
    const Quat& b = keys[i + 1].value;
    // Keys a few degrees apart (an animal's gait) blend straight and normalised, which is as
    // good as a turn at a steady rate there and much cheaper; keys far apart turn steadily.
    if (glm::dot(a, b) > 0.99f) return glm::normalize(a * (1.f - u) + b * u);
    return glm::slerp(a, b, u);
}

AnimClip readClip(const json& j) {
    AnimClip c;
    // A name alone keeps the defaults: length 1, looping, no tracks.
    if (j.is_string()) {
        c.name = j.get<std::string>();
        return c;
    }
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        bad("expected a clip { \"name\", \"length\", \"loop\", \"tracks\" }");
    c.name = j["name"].get<std::string>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "comment") continue;
        if (key == "length") {
            c.length = finite(*it, "clip length");
            if (c.length < 0.f) bad("clip length: cannot be negative");
        } else if (key == "loop") {
            if (!it->is_boolean()) bad("clip loop: expected true or false");
            c.loop = it->get<bool>();
        } else if (key == "tracks") {
            if (!it->is_array()) bad("clip \"" + c.name + "\": tracks: expected an array");
            auto tracks = std::make_shared<std::vector<ClipTrack>>();
            tracks->reserve(it->size());
            for (std::size_t i = 0; i < it->size(); ++i) {
                try {
                    tracks->push_back(readTrack((*it)[i]));
                } catch (const SceneError& e) {
                    // Adds this level's place to the message, as in: clip "Walk": tracks[2]:
                    // rotation[1]: keys must be in time order.
                    bad("clip \"" + c.name + "\": tracks[" + std::to_string(i) + "]: " + e.what());
                }
            }
            c.tracks = std::move(tracks);
        } else {
            bad("clip \"" + c.name + "\": unknown key \"" + key + "\"");
        }
    }
    return c;
}

// A file name returns a copy of the cached list, whose clips still share tracks and bones with it.
// ClipFiles::load calls back here with a null engine, so a clip file that names another clip file
// is refused.
std::vector<AnimClip> readClipList(const json& j, Engine* engine) {
    if (j.is_string()) {
        if (!engine) bad("clips: a clip file can only be read by a running engine");
        return *engine->service<ClipFiles>().load(*engine, j.get<std::string>());
    }
    if (!j.is_array()) bad("clips: expected an array of clips or the name of a clip file");
    std::vector<AnimClip> out;
    out.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            out.push_back(readClip(j[i]));
        } catch (const SceneError& e) {
            bad("[" + std::to_string(i) + "]: " + e.what());
        }
    }
    // Done last, because the bones are numbered over the whole list.
    ClipBones::attach(out);
    return out;
}

SceneObject* trackTarget(SceneObject& player, const std::string& path) {
    return path.empty() ? &player : player.find(path);
}

void checkClipPaths(const SceneObject& player, const std::vector<AnimClip>& clips) {
    SceneObject& p = const_cast<SceneObject&>(player);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Lookups by name return the first match, so a second clip of the same name could not be
        // reached. The test precedes the skip below so that clips without tracks are covered too.
        for (std::size_t k = 0; k < i; ++k)
            if (clips[k].name == clips[i].name) bad("two clips are named \"" + clips[i].name + "\"");
        if (!clips[i].tracks) continue;
        for (const ClipTrack& t : *clips[i].tracks)
            if (!trackTarget(p, t.path))
                bad("clip \"" + clips[i].name + "\" moves \"" + t.path + "\", which is not below " + player.path());
    }
}

// A failure throws before files_ is touched, so a later call tries the file again. After a success
// the list is kept, and later edits to the file are not seen.
std::shared_ptr<const std::vector<AnimClip>> ClipFiles::load(Engine& engine, const std::string& name) {
    for (const auto& [known, clips] : files_)
        if (known == name) return clips;
    const std::filesystem::path path = clipFilePath(engine, name);
    std::ifstream in(path, std::ios::binary);
    if (!in) bad("clip file \"" + name + "\": no file " + path.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, parse returns a discarded value for broken JSON, which is then
    // reported as a SceneError.
    const json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) bad("clip file " + path.string() + ": broken JSON");
    if (!j.is_object() || !j.contains("clips")) bad("clip file " + path.string() + ": expected { \"clips\": [ ... ] }");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "clips" && it.key() != "comment") bad("clip file " + path.string() + ": unknown key \"" + it.key() + "\"");
    std::vector<AnimClip> clips;
    try {
        clips = readClipList(j["clips"], nullptr);
    } catch (const SceneError& e) {
        // List errors begin with an index, so the joined text reads "clips[0]: ...".
        bad("clip file " + path.string() + ": clips" + e.what());
    }
    auto shared = std::make_shared<const std::vector<AnimClip>>(std::move(clips));
    files_.emplace_back(name, shared);
    return shared;
}

std::string FieldCodec<std::vector<AnimClip>>::print(const std::vector<AnimClip>& clips) {
    std::string s = "[";
    for (std::size_t i = 0; i < clips.size(); ++i) s += (i ? ", " : "") + quoteString(clips[i].name);
    return s + "]";
}

} // namespace tg
