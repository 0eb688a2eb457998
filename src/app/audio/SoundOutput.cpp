#include "app/audio/SoundOutput.h"

#include "app/render/RifleModel.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "props/snowFollow.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace tg {

namespace {

bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// How much lower or higher each animal sounds than the clip as made.
float voicePitch(const std::string& name) {
    if (has(name, "bear")) return 0.75f;
    if (has(name, "lion")) return 0.95f;
    if (has(name, "wolf")) return 1.25f;
    if (has(name, "shooter") || has(name, "person")) return 1.1f;
    return 1.f;
}

// The hunter's rifle: the report, how far the ambience dips under it and for how long.
constexpr float kShotLevel = 1.f;
constexpr float kShotDuck = 0.3f, kShotDuckHold = 0.15f, kShotDuckRelease = 1.8f;
// The bolt is done well before the rifle may fire again.
constexpr float kBoltShare = 0.9f, kBoltLevel = 0.55f;
constexpr float kClickLevel = 0.7f;
/// A sound that does not loop, asked for this long before the clips were ready, is not begun.
constexpr float kLateSeconds = 0.25f;
/// A voice pushed out by a nearer one of its clip fades over this long.
constexpr float kLimitFadeSeconds = 0.12f;
/// How often the ambience looks whether snow is falling, and at the longest how often the
/// scene's cameras, rifles and sights are looked for again (seconds).
constexpr float kWeatherEvery = 1.f;
constexpr float kGatherEvery = 1.f;

/// The bus levels of the mix (effects, voices, ambience, interface, music), and the whole
/// mix's lift: the busiest hunt's loudest moments stay well under half of full scale.
constexpr float kBusLevels[kBusCount] = {1.f, 0.8f, 0.5f, 0.6f, 0.5f};
constexpr float kMixLevel = 1.25f;

} // namespace

SoundOutput::SoundOutput(bool openDevice, std::uint32_t seed)
    : making_(SoundSynth::shared()), mixer_(SoundSynth::kSampleRate), device_(mixer_), random_(seed) {
    for (int b = 0; b < kBusCount; ++b) mixer_.setBusGain(Bus(b), kMixLevel * kBusLevels[b]);
    if (openDevice) device_.open();
}

SoundOutput::~SoundOutput() { device_.close(); }

SoundChoice SoundOutput::soundFor(const std::string& nameIn) {
    const std::string name = lower(nameIn);
    struct Rule {
        const char* word;
        const char* clip;
    };
    // The first rule whose word is in the name wins, so the specific words come first.
    static constexpr Rule kRules[] = {
        {"music", "music"},         {"ambien", "forest"},        {"forest", "forest"},    {"wind", "forest"},
        {"shot", "shot"},           {"fire", "shot"},            {"gun", "shot"},         {"rifle", "shot"},
        {"bolt", "bolt"},           {"reload", "bolt"},          {"ricochet", "impact_rock"},
        {"rock", "impact_rock"},    {"stone", "impact_rock"},    {"wood", "impact_wood"}, {"tree", "impact_wood"},
        {"flesh", "impact_flesh"},  {"body", "impact_flesh"},    {"impact", "impact_earth"},
        {"dust", "impact_earth"},   {"player_hit", "hurt"},      {"hurt", "hurt"},        {"pain", "hurt"},
        {"hit", "impact_flesh"},    {"growl", "growl"},          {"roar", "roar"},        {"howl", "howl"},
        {"pant", "pant"},           {"breath", "pant"},          {"fall", "death"},       {"death", "death"},
        {"die", "death"},           {"dead", "death"},           {"zoom", "click_zoom"},  {"infrared", "click_ir"},
        {"click", "click"},         {"button", "click"},         {"warn", "warning"},     {"tick", "warning"},
        {"clock", "warning"},       {"alarm", "warning"},        {"complete", "sting_complete"},
        {"win", "sting_complete"},  {"gameover", "sting_gameover"}, {"game_over", "sting_gameover"},
        {"lose", "sting_gameover"}, {"sting", "sting"},          {"splash", "sting"},     {"coin", "sting"},
        {"paw", "paw"},             {"hoof", "hoof"},            {"step", "step"},        {"walk", "step"},
        {"rustle", "rustle"},       {"snort", "snort"},          {"deer", "deer"},        {"call", "deer"},
        {"bleat", "deer"},
    };
    for (const Rule& r : kRules)
        if (has(name, r.word)) return {r.clip, voicePitch(name)};
    return {nameIn, 1.f};
}

SoundProfile SoundOutput::profileOf(const std::string& clip) {
    struct Entry {
        const char* clip;
        SoundProfile profile;
    };
    // Levels against the hunter's own report at 1: it is the loudest thing in the mix, and a
    // dying animal's cry sits well below it.
    static const Entry kProfiles[] = {
        {"shot", {Bus::Effects, kShotLevel, 4, 0.02f}},
        {"bolt", {Bus::Effects, kBoltLevel, 2, 0.f}},
        {"impact_flesh", {Bus::Effects, 0.7f, 4, 0.06f}},
        {"impact_earth", {Bus::Effects, 0.6f, 4, 0.08f}},
        {"impact_rock", {Bus::Effects, 0.6f, 4, 0.08f}},
        {"impact_wood", {Bus::Effects, 0.65f, 4, 0.08f}},
        {"deer", {Bus::Voices, 0.5f, 3, 0.08f}},
        {"snort", {Bus::Voices, 0.45f, 2, 0.08f}},
        {"rustle", {Bus::Effects, 0.45f, 3, 0.12f}},
        {"roar", {Bus::Voices, 0.6f, 3, 0.05f}},
        {"growl", {Bus::Voices, 0.5f, 3, 0.07f}},
        {"howl", {Bus::Voices, 0.5f, 2, 0.04f}},
        {"pant", {Bus::Voices, 0.4f, 3, 0.07f}},
        {"death", {Bus::Voices, 0.25f, 2, 0.04f}},
        {"paw", {Bus::Effects, 0.45f, 4, 0.12f}},
        {"hoof", {Bus::Effects, 0.4f, 4, 0.12f}},
        {"step", {Bus::Effects, 0.3f, 2, 0.1f}},
        {"hurt", {Bus::Voices, 0.7f, 1, 0.04f}},
        {"click", {Bus::Interface, 0.8f, 2, 0.f}},
        {"click_zoom", {Bus::Interface, 0.8f, 2, 0.03f}},
        {"click_ir", {Bus::Interface, 0.8f, 1, 0.f}},
        {"warning", {Bus::Interface, 0.5f, 1, 0.f}},
        {"music", {Bus::Music, 0.8f, 1, 0.f}},
        {"hunt_bed", {Bus::Music, 0.3f, 1, 0.f}},
        {"sting", {Bus::Music, 1.f, 1, 0.f}},
        {"sting_complete", {Bus::Music, 1.2f, 1, 0.f}},
        {"sting_gameover", {Bus::Music, 1.2f, 1, 0.f}},
        {"water", {Bus::Ambience, 1.f, 2, 0.f}},
    };
    for (const Entry& e : kProfiles)
        if (clip == e.clip) return e.profile;
    SoundProfile ambient;
    ambient.bus = Bus::Ambience;
    if (has(clip, "wind") || has(clip, "gust") || has(clip, "bird") || has(clip, "insect")) return ambient;
    return {};
}

BoltTiming SoundOutput::boltFor(float fireRate, float boltSeconds) {
    // Heard as the hand is seen to work it; a rifle quicker than that round has it worked quicker.
    const float interval = fireRate > 0.f ? 1.f / fireRate : 1.f;
    const float natural = RifleModel::kBoltStart + boltSeconds;
    const float quicker = std::max(1.f, natural / (kBoltShare * interval));
    return {RifleModel::kBoltStart / quicker, quicker};
}

bool SoundOutput::ready() {
    if (clips_) return true;
    if (making_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    clips_ = making_.get();
    return true;
}

void SoundOutput::waitForClips() {
    making_.wait();
    ready();
}

float SoundOutput::spread(float amount) {
    if (amount <= 0.f) return 1.f;
    return std::uniform_real_distribution<float>(1.f - amount, 1.f + amount)(random_);
}

int SoundOutput::voiceOf(const AudioSource* source) const {
    for (const Playing& p : playing_)
        if (!p.oneShot && p.source.get() == source) return p.voice;
    return 0;
}

const Ambience* SoundOutput::ambienceOf(const AudioSource* source) const {
    for (const PlaceAmbience& a : ambiences_)
        if (a.source.get() == source) return &a.ambience;
    return nullptr;
}

void SoundOutput::attach(Engine& engine) { engine.service<AudioBus>().deviceAttached = true; }

void SoundOutput::gather(Engine& engine, float dt) {
    untilGather_ -= dt;
    const std::size_t live = engine.liveComponents().size();
    if (live == gatheredFrom_ && engine.scene() == gatheredIn_ && untilGather_ > 0.f) return;
    gatheredFrom_ = live;
    gatheredIn_ = engine.scene();
    untilGather_ = kGatherEvery;
    cameras_.clear();
    guns_.clear();
    curves_.clear();
    for (Component* c : engine.liveComponents()) {
        if (!c || c->destroyed()) continue;
        if (auto* camera = dynamic_cast<Camera*>(c)) cameras_.emplace_back(camera);
        else if (auto* gun = dynamic_cast<Gun*>(c)) guns_.emplace_back(gun);
        else if (auto* curves = dynamic_cast<ColorCurves*>(c)) curves_.emplace_back(curves);
    }
}

void SoundOutput::listenFrom() {
    // The ears are where the picture is taken from; without a camera they stay where they were.
    Camera* main = nullptr;
    for (const Ref<Camera>& c : cameras_) main = Camera::better(main, c.get());
    if (const Camera* camera = main) {
        const SceneObject& o = camera->object();
        listener_.position = o.position();
        listener_.right = o.right();
        listener_.forward = o.forward();
    }
}

void SoundOutput::stopSourceVoices(Mixer& mixer, const AudioSource* source) {
    for (Playing& p : playing_)
        if (!p.oneShot && p.source.get() == source) {
            mixer.stop(p.voice);
            p.voice = 0;
        }
    std::erase_if(ambiences_, [&](PlaceAmbience& a) {
        if (a.source.get() != source) return false;
        a.ambience.stop(mixer);
        return true;
    });
}

void SoundOutput::playCentred(Mixer& mixer, const std::string& clip, float volume, float pitch, float delay) {
    const SoundProfile profile = profileOf(clip);
    Mixer::Start s;
    s.volume = volume * profile.level;
    s.pitch = pitch * spread(profile.pitchSpread);
    s.bus = profile.bus;
    s.delay = delay;
    if (mixer.play(clips().clip(clip), s)) ++started_;
}

bool SoundOutput::startedHereAlready(Mixer& mixer, const Playing& p) const {
    constexpr float kSameSpot = 1.f;  // metres
    for (const Playing& q : playing_)
        if (q.voice != 0 && !q.loop && q.clip == p.clip && q.startedAt == mixer.framesMixed() &&
            glm::length(q.position - p.position) < kSameSpot && mixer.isPlaying(q.voice))
            return true;
    return false;
}

bool SoundOutput::makeRoomFor(Mixer& mixer, const std::string& clip, int limit, float gain) {
    int count = 0;
    Playing* quietest = nullptr;
    for (Playing& p : playing_) {
        if (p.voice == 0 || p.loop || p.clip != clip || !mixer.isPlaying(p.voice)) continue;
        ++count;
        if (!quietest || p.heardGain < quietest->heardGain) quietest = &p;
    }
    if (count < limit || !quietest) return true;
    ++limited_;
    if (quietest->heardGain >= gain) return false;
    mixer.stop(quietest->voice, kLimitFadeSeconds);
    if (AudioSource* s = quietest->source.get(); s && !quietest->oneShot) s->markEnded();
    quietest->voice = 0;
    return true;
}

void SoundOutput::start(Mixer& mixer, const AudioEvent& e, bool oneShot) {
    if (e.clip.empty()) return;
    AudioSource* s = e.source.get();
    if (!oneShot) {
        if (const auto place = Ambience::placeFor(e.clip); place && !clips().has(e.clip)) {
            ambiences_.push_back({e.source, Ambience(*place, std::uint32_t(random_()))});
            untilWeatherCheck_ = 0.f;  // look at the weather at once
            ambiences_.back().ambience.start(mixer, clips(), s ? s->volume : e.volume);
            return;
        }
    }
    const SoundChoice choice = clips().has(e.clip) ? SoundChoice{e.clip, 1.f} : soundFor(e.clip);
    const Clip& clip = clips().clip(choice.clip);
    SoundProfile profile = profileOf(choice.clip);
    if (s && !s->bus.empty()) {
        if (const auto bus = busNamed(s->bus)) profile.bus = *bus;
        else if (unknownBuses_.insert(s->bus).second)
            Log::warning("sound: " + e.objectPath + ": AudioSource.bus \"" + s->bus +
                         "\" is no bus of the mix (effects, voices, ambience, interface, music); it plays on " +
                         std::string(busName(profile.bus)));
    }
    Playing p;
    p.source = e.source;
    p.clip = choice.clip;
    p.basePitch = choice.pitch * spread(profile.pitchSpread);
    p.eventVolume = e.volume;
    p.level = profile.level;
    p.oneShot = oneShot;
    p.loop = !oneShot && s && s->loop;
    // The interface and music are never in the world.
    p.spatial = (!s || s->spatial) && profile.bus != Bus::Interface && profile.bus != Bus::Music;
    if (s) {
        p.reference = s->referenceDistance;
        p.maximum = s->maxDistance;
        p.position = s->object().position();
    } else {
        p.position = e.position;
    }
    const Placement heard = p.spatial ? placeSound(listener_, p.position, p.reference, p.maximum) : Placement{};
    p.heardGain = heard.gain;
    if (!p.loop && startedHereAlready(mixer, p)) {
        // One bullet through three hit zones strikes once: the same clip begun at the same
        // moment from the same spot adds only loudness.
        if (s && !oneShot) s->markEnded();
        return;
    }
    if (!p.loop) {
        // Out of earshot, or one more of a clip already heard enough times from nearer: it is
        // never started, and a source playing it is told it has ended.
        const bool room = heard.audible && makeRoomFor(mixer, p.clip, profile.voiceLimit, heard.gain);
        if (!room) {
            if (!heard.audible) ++limited_;
            if (s && !oneShot) s->markEnded();
            return;
        }
    }
    Mixer::Start start;
    start.volume = 0.f;  // placed below, before the first sample
    start.pitch = p.basePitch * (s ? s->pitch : 1.f);
    start.loop = p.loop;
    start.bus = profile.bus;
    p.voice = mixer.play(clip, start);
    if (p.voice == 0) return;
    ++started_;
    p.startedAt = mixer.framesMixed();
    if (choice.clip == "sting_complete" || choice.clip == "sting_gameover")
        Log::info("sound: \"" + choice.clip + "\" starts at frame " + std::to_string(mixer.framesMixed()) +
                  " of the output");
    playing_.push_back(std::move(p));
    follow(mixer, playing_.back());
}

void SoundOutput::place(Mixer& mixer, Playing& p) {
    AudioSource* s = p.source.get();
    const float volume = (!p.oneShot && s) ? s->volume : p.eventVolume;
    if (!p.spatial) {
        mixer.setVolume(p.voice, volume * p.level);
        return;
    }
    if (s) {
        p.position = s->object().position();
        p.reference = s->referenceDistance;
        p.maximum = s->maxDistance;
    }
    const Placement heard = placeSound(listener_, p.position, p.reference, p.maximum);
    p.heardGain = heard.gain;
    mixer.setVolume(p.voice, volume * p.level * heard.gain);
    mixer.setPan(p.voice, heard.pan);
    mixer.setLowPass(p.voice, heard.lowPassHz);
}

void SoundOutput::follow(Mixer& mixer, Playing& p) {
    AudioSource* s = p.source.get();
    if (s) {
        mixer.setMuted(p.voice, s->mute);
        mixer.setPitch(p.voice, p.basePitch * s->pitch);
        if (!p.oneShot && p.loop != s->loop) {
            p.loop = s->loop;
            mixer.setLoop(p.voice, p.loop);
        }
    }
    place(mixer, p);
}

bool SoundOutput::overBy(const AudioEvent& e, std::uint64_t frame, float frameSeconds) {
    // Asked for while the clips were still being made (a slow start): a sound of the world
    // that does not loop and was asked for a while ago would be over by now. Begun late, every
    // one of them at once, they would be a wall of sound; the loops, what was asked just now,
    // and the interface's and the music's sounds (a sting late is better than none) are heard.
    if (e.kind == AudioEvent::Kind::Stop || e.frame >= frame) return false;
    if (e.kind == AudioEvent::Kind::Play && e.source && e.source->loop) return false;
    const Bus bus = profileOf(soundFor(e.clip).clip).bus;
    if (bus != Bus::Effects && bus != Bus::Voices) return false;
    return float(frame - e.frame) * std::max(frameSeconds, 1.f / 240.f) > kLateSeconds;
}

void SoundOutput::handle(Mixer& mixer, const AudioEvent& e) {
    switch (e.kind) {
    case AudioEvent::Kind::Play:
        // Playing again restarts the source's clip from its start.
        if (!e.source) break;
        stopSourceVoices(mixer, e.source.get());
        start(mixer, e, false);
        break;
    case AudioEvent::Kind::OneShot:
        // A one-shot from an object destroyed in the same frame is still heard.
        start(mixer, e, true);
        break;
    case AudioEvent::Kind::Stop:
        stopSourceVoices(mixer, e.source.get());
        break;
    }
}

void SoundOutput::followAmbiences(Mixer& mixer, Engine& engine, float dt) {
    if (ambiences_.empty()) return;
    untilWeatherCheck_ -= dt;
    if (untilWeatherCheck_ <= 0.f) {
        // Falling snow means the cold upland, whatever the scene's own ambience says.
        untilWeatherCheck_ = kWeatherEvery;
        snowing_ = engine.findComponent<snowFollow>() != nullptr;
    }
    std::erase_if(ambiences_, [&](PlaceAmbience& a) {
        const AudioSource* s = a.source.get();
        if (!s || !s->isActiveAndEnabled()) {
            a.ambience.stop(mixer);
            return true;
        }
        const Ambience::Place own = Ambience::placeFor(s->clip).value_or(a.ambience.place());
        a.ambience.update(mixer, clips(), dt, s->mute ? 0.f : s->volume, snowing_ ? Ambience::Place::Upland : own);
        return false;
    });
}

void SoundOutput::update(Engine& engine) {
    auto& bus = engine.service<AudioBus>();
    bus.deviceAttached = true;
    if (!ready()) return;  // the requests wait on the bus
    const double now = engine.time().unscaledTime;
    const float dt = lastTime_ < 0.0 ? 0.f : float(std::max(0.0, now - lastTime_));
    lastTime_ = now;
    gather(engine, dt);
    listenFrom();
    std::vector<AudioEvent> events;
    events.swap(bus.pending);
    const std::uint64_t frame = engine.time().frameCount;
    device_.change([&](Mixer& mixer) {
        mixer.setMasterVolume(std::clamp(engine.audioVolume, 0.f, 1.f));
        for (const AudioEvent& e : events)
            if (!overBy(e, frame, engine.time().unscaledDeltaTime)) handle(mixer, e);
        for (Playing& p : playing_) {
            if (p.voice == 0) continue;
            if (!mixer.isPlaying(p.voice)) {
                if (AudioSource* s = p.source.get(); s && !p.oneShot) s->markEnded();
                p.voice = 0;
                continue;
            }
            if (!p.source && !p.oneShot) {
                // A sound of a source ends with its object; a one-shot plays out where it was.
                mixer.stop(p.voice);
                p.voice = 0;
                continue;
            }
            follow(mixer, p);
        }
        std::erase_if(playing_, [](const Playing& p) { return p.voice == 0; });
        followAmbiences(mixer, engine, dt);
        watchGuns(mixer);
        watchInfrared(mixer);
    });
}

void SoundOutput::watchGuns(Mixer& mixer) {
    // The rifle's report: the kit's gun makes no sound of its own, so each shot it counts is
    // heard here, centred, as the hunter hears his own rifle; the bolt follows at its pace.
    std::erase_if(gunsSeen_, [&](const auto& entry) {
        return std::none_of(guns_.begin(), guns_.end(), [&](const Ref<Gun>& g) {
            return g.get() == entry.first && g->object().activeInTree();
        });
    });
    for (const Ref<Gun>& ref : guns_) {
        Gun* g = ref.get();
        if (!g || !g->object().activeInTree()) continue;
        auto [it, fresh] = gunsSeen_.try_emplace(g, GunSeen{g->shotsFired, g->zoomIndex, g->zooming});
        GunSeen& seen = it->second;
        if (!fresh && g->shotsFired > seen.shots) {
            playCentred(mixer, "shot", 1.f);
            mixer.duck(Bus::Ambience, kShotDuck, kShotDuckHold, kShotDuckRelease);
            const BoltTiming bolt = boltFor(g->fireRate, float(clips().clip("bolt").seconds()));
            playCentred(mixer, "bolt", 1.f, bolt.pitch, bolt.delay);
        }
        if (!fresh && (g->zooming != seen.zooming || (g->zooming && g->zoomIndex != seen.zoomIndex)))
            playCentred(mixer, "click_zoom", kClickLevel);
        seen = {g->shotsFired, g->zoomIndex, g->zooming};
    }
}

void SoundOutput::watchInfrared(Mixer& mixer) {
    // The infrared sight is the colour-curves effect on a rig's camera: each switch clicks.
    std::erase_if(infraredSeen_, [&](const auto& entry) {
        return std::none_of(curves_.begin(), curves_.end(), [&](const Ref<ColorCurves>& c) { return c.get() == entry.first; });
    });
    for (const Ref<ColorCurves>& ref : curves_) {
        ColorCurves* c = ref.get();
        if (!c) continue;
        const bool on = c->enabled();
        auto [it, fresh] = infraredSeen_.try_emplace(c, on);
        if (!fresh && it->second != on && c->object().activeInTree()) playCentred(mixer, "click_ir", kClickLevel);
        it->second = on;
    }
}

void SoundOutput::stopAll() {
    device_.change([&](Mixer& mixer) { mixer.stopAll(); });
    playing_.clear();
    ambiences_.clear();
}

} // namespace tg
