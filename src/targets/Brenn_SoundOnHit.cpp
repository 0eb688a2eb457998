/*
 * Plays one randomly picked clip when the object starts, then ties its pitch to the time scale on
 * each frame. onCreate secures the audio source that onStart looks up and keeps for onFrame.
 */
#include "targets/Brenn_SoundOnHit.h"

#include "platform/Engine.h"
#include "platform/Random.h"

#include <algorithm>

namespace tg {

namespace {
constexpr float kLowestStartPitch = 0.5f;
} // namespace

void Brenn_SoundOnHit::onCreate() {
    if (!get<AudioSource>()) object().add<AudioSource>();
}

void Brenn_SoundOnHit::onStart() {
    AudioSource* source = get<AudioSource>();
    if (!source || Sounds.empty()) return;
    audiosource = Ref<AudioSource>(source);
    // At a time scale of 0.2 the clip starts at pitch 0.5; onFrame applies no such floor.
    source->pitch = std::max(engine().time().timeScale, kLowestStartPitch);
    const int pick = Random::range(0, static_cast<int>(Sounds.size()) - 1);
    source->playOneShot(Sounds[static_cast<std::size_t>(pick)], 1.f);
}

void Brenn_SoundOnHit::onFrame() {
    if (AudioSource* source = audiosource.get(); source && !Sounds.empty()) source->pitch = engine().time().timeScale;
}

TG_COMPONENT(Brenn_SoundOnHit) { TG_FIELD(c, Sounds); }

} // namespace tg
