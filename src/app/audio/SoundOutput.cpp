#include "app/audio/SoundOutput.h"

#include "platform/Engine.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"

#include <algorithm>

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

} // namespace

SoundOutput::SoundOutput(bool openDevice) : mixer_(SoundSynth::kSampleRate), device_(mixer_) {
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
        {"music", "music"},   {"ambien", "forest"}, {"forest", "forest"}, {"wind", "forest"},
        {"shot", "shot"},     {"fire", "shot"},     {"gun", "shot"},      {"rifle", "shot"},
        {"impact", "impact"}, {"ricochet", "impact"}, {"dust", "impact"}, {"player_hit", "hurt"},
        {"hurt", "hurt"},     {"pain", "hurt"},     {"hit", "impact"},    {"growl", "growl"},
        {"roar", "roar"},     {"howl", "howl"},     {"fall", "death"},    {"death", "death"},
        {"die", "death"},     {"dead", "death"},    {"click", "click"},   {"button", "click"},
        {"warn", "warning"},  {"tick", "warning"},  {"clock", "warning"}, {"alarm", "warning"},
        {"sting", "sting"},   {"win", "sting"},     {"complete", "sting"}, {"splash", "sting"},
        {"coin", "sting"},    {"step", "step"},     {"walk", "step"},     {"deer", "deer"},
        {"call", "deer"},     {"bleat", "deer"},
    };
    for (const Rule& r : kRules)
        if (has(name, r.word)) return {r.clip, voicePitch(name)};
    return {nameIn, 1.f};
}

const Clip& SoundOutput::clip(const SoundChoice& c) { return synth_.clip(c.clip); }

int SoundOutput::voiceOf(const AudioSource* source) const {
    for (const Playing& p : playing_)
        if (!p.oneShot && p.source.get() == source) return p.voice;
    return 0;
}

void SoundOutput::start(Mixer& mixer, const Ref<AudioSource>& source, const std::string& name, float volume,
                        bool oneShot) {
    if (name.empty()) return;
    const SoundChoice choice = synth_.has(name) ? SoundChoice{name, 1.f} : soundFor(name);
    const AudioSource* s = source.get();
    const bool loop = !oneShot && s && s->loop;
    const float pitch = choice.pitch * (s ? s->pitch : 1.f);
    const bool muted = s && s->mute;
    const int voice = mixer.play(clip(choice), volume, pitch, loop);
    if (voice == 0) return;
    mixer.setMuted(voice, muted);
    ++started_;
    playing_.push_back({source, voice, choice.pitch, volume, oneShot, loop});
}

void SoundOutput::attach(Engine& engine) { engine.service<AudioBus>().deviceAttached = true; }

void SoundOutput::update(Engine& engine) {
    auto& bus = engine.service<AudioBus>();
    bus.deviceAttached = true;
    std::vector<AudioEvent> events;
    events.swap(bus.pending);
    device_.change([&](Mixer& mixer) {
        mixer.setMasterVolume(std::clamp(engine.audioVolume, 0.f, 1.f));
        for (const AudioEvent& e : events) {
            switch (e.kind) {
            case AudioEvent::Kind::Play: {
                // Playing again restarts the source's clip from its start.
                for (Playing& p : playing_)
                    if (!p.oneShot && p.source.get() == e.source.get() && e.source) {
                        mixer.stop(p.voice);
                        p.voice = 0;
                    }
                if (e.source) start(mixer, e.source, e.clip, e.volume, false);
                break;
            }
            case AudioEvent::Kind::OneShot:
                // A one-shot from an object destroyed in the same frame is still heard.
                start(mixer, e.source, e.clip, e.volume, true);
                break;
            case AudioEvent::Kind::Stop:
                for (Playing& p : playing_)
                    if (!p.oneShot && p.source.get() == e.source.get()) {
                        mixer.stop(p.voice);
                        p.voice = 0;
                    }
                break;
            }
        }
        for (Playing& p : playing_) {
            if (p.voice == 0) continue;
            if (!mixer.isPlaying(p.voice)) {
                if (AudioSource* s = p.source.get(); s && !p.oneShot) s->markEnded();
                p.voice = 0;
                continue;
            }
            AudioSource* s = p.source.get();
            if (!s) {
                // A looping sound ends with its object; a one-shot plays out.
                if (p.loop || !p.oneShot) {
                    mixer.stop(p.voice);
                    p.voice = 0;
                }
                continue;
            }
            if (!p.oneShot) mixer.setVolume(p.voice, s->volume);
            mixer.setMuted(p.voice, s->mute);
            mixer.setPitch(p.voice, p.basePitch * s->pitch);
            if (!p.oneShot && p.loop != s->loop) {
                p.loop = s->loop;
                mixer.setLoop(p.voice, p.loop);
            }
        }
        std::erase_if(playing_, [](const Playing& p) { return p.voice == 0; });
        watchGuns(engine, mixer);
    });
}

void SoundOutput::watchGuns(Engine& engine, Mixer& mixer) {
    // The rifle's report: the kit's gun makes no sound of its own, so each shot it counts is
    // heard here.
    std::vector<Gun*> guns;
    engine.findComponents(guns);
    std::erase_if(shotsSeen_, [&](const auto& entry) {
        return std::find(guns.begin(), guns.end(), entry.first) == guns.end();
    });
    for (Gun* g : guns) {
        auto [it, fresh] = shotsSeen_.try_emplace(g, g->shotsFired);
        if (fresh) continue;
        if (g->shotsFired > it->second) {
            const int voice = mixer.play(synth_.clip("shot"), 1.f, 1.f, false);
            if (voice) ++started_;
        }
        it->second = g->shotsFired;
    }
}

void SoundOutput::stopAll() {
    device_.change([&](Mixer& mixer) { mixer.stopAll(); });
    playing_.clear();
}

} // namespace tg
