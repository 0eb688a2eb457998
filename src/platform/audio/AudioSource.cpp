/*
 * Turns play and stop calls on a component into events on the engine's AudioBus; no sound is made
 * here. Each event copies the clip name, volume, frame and position at the time of the call. Only
 * play() and stop() touch the playing state, so one-shots leave isPlaying() alone.
 */
#include "platform/audio/AudioSource.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/audio/AudioBus.h"

namespace tg {

void AudioSource::push(AudioEvent::Kind kind, const std::string& clipName, float eventVolume) {
    AudioEvent e;
    e.kind = kind;
    e.source = Ref<AudioSource>(this);
    e.clip = clipName;
    e.objectPath = object().path();
    e.volume = eventVolume;
    e.frame = engine().time().frameCount;
    e.position = object().position();
    engine().service<AudioBus>().push(std::move(e));
}

void AudioSource::playAt(Engine& engine, const std::string& clipName, const Vec3& point, float volume, float seconds) {
    SceneObject* holder = engine.createObject("SoundAt");
    // The place has to be set before the shot is asked for, because push() records the position at
    // once.
    holder->setPosition(point);
    holder->add<AudioSource>()->playOneShot(clipName, volume);
    engine.destroy(holder, seconds);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    push(AudioEvent::Kind::Play, clip, volume);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    push(AudioEvent::Kind::OneShot, clipName, volume * volumeScale);
}

void AudioSource::stop() {
    // Without a play() still running no Stop event is sent, so disabling a silent source adds
    // nothing to the bus.
    if (!playing_) return;
    playing_ = false;
    // The bus is reached through the engine, so an object without one only clears its flag.
    if (object().engine()) push(AudioEvent::Kind::Stop, clip, 0.f);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::checkContract(ContractCheck& check) const {
    if (!bus.empty() && !busNamed(bus))
        check.problem("AudioSource.bus \"" + bus + "\" is none of effects, voices, ambience, interface, music");
    // Written as negated comparisons so that a NaN distance is reported too.
    if (!(referenceDistance > 0.f) || !(maxDistance > referenceDistance))
        check.problem("AudioSource needs 0 < referenceDistance < maxDistance");
}

TG_COMPONENT(AudioSource) {
    TG_FIELD(c, clip);
    TG_FIELD(c, volume);
    TG_FIELD(c, mute);
    TG_FIELD(c, pitch);
    TG_FIELD(c, loop);
    TG_FIELD(c, playOnAwake);
    TG_FIELD(c, spatial);
    TG_FIELD(c, referenceDistance);
    TG_FIELD(c, maxDistance);
    TG_FIELD(c, bus);
    c.op("Play", &AudioSource::play);
    c.op("Stop", &AudioSource::stop);
}

} // namespace tg
