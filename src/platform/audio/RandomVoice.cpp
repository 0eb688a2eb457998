/*
 * Counts down a random wait in game time, then plays a random clip as a one-shot and draws the
 * next wait, all from a generator held in the component.
 */
#include "platform/audio/RandomVoice.h"

#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <functional>

namespace tg {

namespace {
/// Counts the voices made this run, so copies of one template call on their own times.
std::uint32_t voicesMade = 0;
} // namespace

float RandomVoice::uniform(float lo, float hi) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits make a fraction below 1, spread over lo to hi.
    return lo + (hi - lo) * float(state_ >> 8) / float(1u << 24);
}

void RandomVoice::onStart() {
    state_ = std::uint32_t(std::hash<std::string>{}(object().path())) ^ (++voicesMade * 2654435761u);
    // Shifts and xors never leave zero, so a zero seed would give the same number for ever.
    if (state_ == 0) state_ = 1;
    wait_ = uniform(0.f, std::max(maxInterval, 0.f));
}

void RandomVoice::onFrame() {
    if (clips.empty()) return;
    wait_ -= engine().time().deltaTime;
    if (wait_ > 0.f) return;
    const float lo = std::max(minInterval, 0.1f);
    wait_ = uniform(lo, std::max(maxInterval, lo));
    // With three clips a draw of 2.7 picks index 2; the min guards against rounding up to 3.
    const auto pick = std::min(clips.size() - 1, std::size_t(uniform(0.f, float(clips.size()))));
    if (AudioSource* source = get<AudioSource>()) source->playOneShot(clips[pick], volume);
}

void RandomVoice::checkContract(ContractCheck& check) const {
    if (!object().get<AudioSource>()) check.problem("RandomVoice plays on an AudioSource, this object has none");
    if (clips.empty()) check.problem("RandomVoice.clips is empty");
}

TG_COMPONENT(RandomVoice) {
    TG_FIELD(c, clips);
    TG_FIELD(c, minInterval);
    TG_FIELD(c, maxInterval);
    TG_FIELD(c, volume);
}

} // namespace tg
