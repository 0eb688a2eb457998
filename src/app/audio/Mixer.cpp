#include "app/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {
constexpr float kKnee = 0.7f;
}

Mixer::Mixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100) { voices_.reserve(kMaxVoices); }

int Mixer::play(const Clip& clip, float volume, float pitch, bool loop) {
    if (clip.samples.empty()) return 0;
    makeRoom();
    Voice v;
    v.id = nextId_++;
    v.clip = &clip;
    v.volume = std::max(0.f, volume);
    v.pitch = pitch;
    v.loop = loop;
    voices_.push_back(v);
    return v.id;
}

void Mixer::makeRoom() {
    if (int(voices_.size()) < kMaxVoices) return;
    // Voices are kept in start order, so the first one-shot found is the oldest.
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    voices_.erase(victim != voices_.end() ? victim : voices_.begin());
}

void Mixer::stop(int id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void Mixer::stopAll() { voices_.clear(); }

Mixer::Voice* Mixer::find(int id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(int id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::setVolume(int id, float volume) {
    if (Voice* v = find(id)) v->volume = std::max(0.f, volume);
}
void Mixer::setPitch(int id, float pitch) {
    if (Voice* v = find(id)) v->pitch = pitch;
}
void Mixer::setPan(int id, float pan) {
    if (Voice* v = find(id)) v->pan = std::clamp(pan, -1.f, 1.f);
}
void Mixer::setMuted(int id, bool muted) {
    if (Voice* v = find(id)) v->muted = muted;
}
void Mixer::setLoop(int id, bool loop) {
    if (Voice* v = find(id)) v->loop = loop;
}
bool Mixer::isPlaying(int id) const { return find(id) != nullptr; }

void Mixer::setMasterVolume(float volume) { master_ = std::clamp(volume, 0.f, 1.f); }

float Mixer::limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
    // tanh reaches 1 in float for large sums; stay a hair below full scale.
    return std::copysign(std::min(bent, 0.9999f), x);
}

bool Mixer::render(Voice& v, float* out, int frames) const {
    if (v.pitch <= 0.f) return true;
    const std::vector<float>& s = v.clip->samples;
    const double size = double(s.size());
    const double step = double(v.pitch) * v.clip->sampleRate / rate_;
    const float gain = v.muted ? 0.f : v.volume;
    const float left = gain * std::min(1.f, 1.f - v.pan), right = gain * std::min(1.f, 1.f + v.pan);
    for (int f = 0; f < frames; ++f) {
        if (v.position >= size) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, size);
        }
        const std::size_t i = std::size_t(v.position);
        const float frac = float(v.position - double(i));
        const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.f);
        const float sample = s[i] + (next - s[i]) * frac;
        out[2 * f] += sample * left;
        out[2 * f + 1] += sample * right;
        v.position += step;
    }
    // A one-shot that has just reached its end is done now, not one callback later.
    return v.loop || v.position < size;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.f);
    std::size_t kept = 0;
    for (Voice& v : voices_)
        if (render(v, out, frames)) voices_[kept++] = v;
    voices_.resize(kept);
    for (int i = 0; i < 2 * frames; ++i) out[i] = limit(out[i] * master_);
}

} // namespace tg
