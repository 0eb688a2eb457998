#include "platform/audio/AudioSource.h"

#include "platform/Engine.h"
#include "platform/audio/AudioBus.h"

namespace tg {

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    engine().service<AudioBus>().push({AudioEvent::Kind::Play, Ref<AudioSource>(this), clip, object().path(), volume,
                                       engine().time().frameCount});
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    engine().service<AudioBus>().push({AudioEvent::Kind::OneShot, Ref<AudioSource>(this), clipName, object().path(),
                                       volume * volumeScale, engine().time().frameCount});
}

void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    if (object().engine())
        engine().service<AudioBus>().push({AudioEvent::Kind::Stop, Ref<AudioSource>(this), clip, object().path(), 0.f,
                                           engine().time().frameCount});
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

TG_COMPONENT(AudioSource) {
    c.field("clip", &AudioSource::clip);
    c.field("volume", &AudioSource::volume);
    c.field("mute", &AudioSource::mute);
    c.field("pitch", &AudioSource::pitch);
    c.field("loop", &AudioSource::loop);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.op("Play", &AudioSource::play);
    c.op("Stop", &AudioSource::stop);
}

} // namespace tg
