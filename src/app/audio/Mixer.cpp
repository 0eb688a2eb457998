/*
 * Mixes mono clips into interleaved stereo. play() appends a voice and returns its id; the setters
 * find the voice by that id and change values that the next mix() picks up. Each mix() moves the
 * bus ducks on, aims every voice's gains, renders the voice or drops it once it has ended, and
 * passes the sum through the master gain and limiter. A voice keeps a pointer to its clip, so the
 * clip must outlive it. No lock is taken here: other threads must hold mix() off, as
 * AudioDevice::change does.
 */
#include "app/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

constexpr float kKnee = 0.9f;
constexpr float kPi = 3.14159265358979f;
constexpr float kGlideSeconds = 0.005f;
constexpr float kFadeSeconds = 0.008f;
constexpr float kDuckAttackSeconds = 0.03f;
/// How fast the limiter lets go after a loud peak.
constexpr float kLimiterReleaseSeconds = 0.08f;
/// A clip's sample step as a value (clips are held as 16-bit steps).
constexpr float kPerStep = 1.f / Clip::kUnit;

/// The one-pole low-pass's coefficient for a cutoff; 1 passes everything.
float filterCoefficient(float hz, int rate) {
    if (hz >= Mixer::kNoFilterHz) return 1.f;
    // Cutoffs below 20 Hz are raised to 20: a coefficient of 0 would freeze the filter's output.
    // At 44100, 1000 Hz gives about 0.13.
    return 1.f - std::exp(-2.f * kPi * std::max(hz, 20.f) / float(rate));
}

} // namespace

// aim() calls this on every mix, so an unchanged target must return early or a running glide would
// keep restarting. A new target in mid-glide sets out from the value reached so far.
void Mixer::Glide::set(float value, int frames) {
    if (value == target) return;
    target = value;
    left = std::max(frames, 1);
    step = (target - now) / float(left);
}

Mixer::Mixer(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : 44100),
      glideFrames_(std::max(1, int(kGlideSeconds * float(rate_)))),
      fadeFrames_(std::max(1, int(kFadeSeconds * float(rate_)))) {
    // makeRoom() keeps the count within kMaxVoices, so play() never has to grow the list.
    voices_.reserve(kMaxVoices);
    // Per-frame decay factor: after kLimiterReleaseSeconds the limiter's cut has shrunk to about
    // 37% of what it was.
    limiterRelease_ = std::exp(-1.f / (kLimiterReleaseSeconds * float(rate_)));
    masterGlide_.jump(1.f);
}

int Mixer::play(const Clip& clip, float volume, float pitch, bool loop) {
    Start s;
    s.volume = volume;
    s.pitch = pitch;
    s.loop = loop;
    return play(clip, s);
}

int Mixer::play(const Clip& clip, const Start& start) {
    // An empty clip returns 0 before makeRoom(), so no sounding voice is given up for it.
    if (clip.samples.empty()) return 0;
    makeRoom();
    Voice v;
    v.id = nextId_++;
    v.clip = &clip;
    v.volume = std::max(0.f, start.volume);
    v.pitch = start.pitch;
    v.loop = start.loop;
    v.bus = start.bus;
    v.delay = std::max(0, int(start.delay * float(rate_)));
    // Position counts the clip's own samples, not output frames. An offset past the end wraps, for
    // one-shots too: 5 seconds into a 2-second clip starts at 1 second.
    if (start.from > 0.f) v.position = std::fmod(double(start.from) * clip.sampleRate, double(clip.samples.size()));
    v.filter.jump(1.f);
    voices_.push_back(v);
    return v.id;
}

// Gives up a voice already fading out first, then a one-shot, and a loop only when nothing else is
// left. The victim is cut without a fade.
void Mixer::makeRoom() {
    if (int(voices_.size()) < kMaxVoices) return;
    // Voices are kept in start order, so the first found is the oldest of its kind.
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.stopping; });
    if (victim == voices_.end())
        victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    voices_.erase(victim != voices_.end() ? victim : voices_.begin());
}

void Mixer::stop(int id, float fadeSeconds) {
    Voice* v = find(id);
    // A second stop neither restarts nor lengthens a fade under way.
    if (!v || v->stopping) return;
    if (!v->started) {
        // Never heard: nothing to fade.
        voices_.erase(voices_.begin() + (v - voices_.data()));
        return;
    }
    v->stopping = true;
    // fadeFrames_ is the shortest fade: at 44100, a request of 0 seconds still takes 352 frames.
    v->fadeStep = 1.f / float(std::max(fadeFrames_, int(fadeSeconds * float(rate_))));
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
    if (Voice* v = find(id)) {
        v->pan = std::clamp(pan, -1.f, 1.f);
        v->panned = true;
    }
}
void Mixer::setLowPass(int id, float hz) {
    // A voice not yet heard needs no glide; aim() jumps its filter to the target.
    if (Voice* v = find(id)) v->filter.set(filterCoefficient(hz, rate_), v->started ? glideFrames_ : 0);
}
void Mixer::setMuted(int id, bool muted) {
    if (Voice* v = find(id)) v->muted = muted;
}
void Mixer::setLoop(int id, bool loop) {
    if (Voice* v = find(id)) v->loop = loop;
}
// A voice fading out already counts as not playing, though mix() still renders it.
bool Mixer::isPlaying(int id) const {
    const Voice* v = find(id);
    return v && !v->stopping;
}

void Mixer::setBusGain(Bus bus, float gain) { buses_[std::size_t(bus)].gain = std::max(0.f, gain); }

void Mixer::duck(Bus bus, float gain, float hold, float release) {
    BusState& b = buses_[std::size_t(bus)];
    gain = std::clamp(gain, 0.f, 1.f);
    // While a duck is held, the deeper gain and the longer hold win: 0.7 asked for during a hold
    // at 0.4 leaves 0.4. The release is the latest caller's.
    b.duckTarget = b.holdLeft > 0.f ? std::min(b.duckTarget, gain) : gain;
    b.holdLeft = std::max(b.holdLeft, hold);
    b.release = std::max(release, 0.01f);
}

void Mixer::setMasterVolume(float volume) { master_ = std::clamp(volume, 0.f, 1.f); }

float Mixer::limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    // The curve leaves the knee with slope 1, so there is no corner to hear; an input of 1.0 comes
    // out at about 0.976.
    const float bent = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
    // tanh reaches 1 in float for large sums; stay a hair below full scale.
    return std::copysign(std::min(bent, 0.9999f), x);
}

void Mixer::aim(Voice& v) {
    const BusState& b = buses_[std::size_t(v.bus)];
    const float gain = v.muted ? 0.f : v.volume * b.gain * b.duck;
    float left = gain, right = gain;
    // A voice panned to 0 gets about 0.707 of its gain on each side, while one never panned gets
    // the full gain on both.
    if (v.panned) {
        // Equal power: the two sides' squares always add up to the voice's own.
        left = gain * std::sqrt(0.5f * (1.f - v.pan));
        right = gain * std::sqrt(0.5f * (1.f + v.pan));
    }
    if (!v.started) {
        v.left.jump(left);
        v.right.jump(right);
        v.filter.jump(v.filter.target);
    } else {
        v.left.set(left, glideFrames_);
        v.right.set(right, glideFrames_);
    }
}

void Mixer::advanceDucks(int frames) {
    const float dt = float(frames) / float(rate_);
    for (BusState& b : buses_) {
        if (b.holdLeft > 0.f) {
            // Closes a share of the gap per block: 512 frames at 44100 cover about 39% of it.
            b.duck += (b.duckTarget - b.duck) * std::min(1.f, dt / kDuckAttackSeconds);
            b.holdLeft -= dt;
        } else if (b.duck < 1.f) {
            // The release is linear, its rate taken from duckTarget, which must therefore stay
            // until the duck is back at 1. From 0.4 with a release of 0.5 seconds it rises 1.2 per
            // second.
            b.duck = std::min(1.f, b.duck + dt * (1.f - b.duckTarget) / b.release);
            if (b.duck >= 1.f) b.duckTarget = 1.f;
        }
    }
}

// Adds the voice to `out` and returns false once it has ended, which makes mix() drop it. A delay
// can run out inside a block: with 100 frames left, the sound begins at frame 100.
bool Mixer::render(Voice& v, float* out, int frames) const {
    int f = 0;
    if (v.delay > 0) {
        f = std::min(v.delay, frames);
        v.delay -= f;
        if (v.delay > 0) return true;
    }
    // Pitch 0 or below holds the voice silently in place, and keeps a zero step out of
    // renderSteady()'s division.
    if (v.pitch <= 0.f) return true;
    const std::vector<std::int16_t>& s = v.clip->samples;
    const double size = double(s.size());
    // Clip samples per output frame: a 22050 Hz clip at pitch 1.5 into 44100 Hz moves 0.75.
    const double step = double(v.pitch) * v.clip->sampleRate / rate_;
    if (v.started && !v.stopping && v.left.left == 0 && v.right.left == 0 && v.filter.left == 0)
        return renderSteady(v, out + 2 * f, frames - f, step);
    for (; f < frames; ++f) {
        if (v.position >= size) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, size);
        }
        const std::size_t i = std::size_t(v.position);
        const float frac = float(v.position - double(i));
        const float here = float(s[i]);
        const float next = i + 1 < s.size() ? float(s[i + 1]) : (v.loop ? float(s[0]) : 0.f);
        float sample = (here + (next - here) * frac) * kPerStep;
        const float a = v.filter.next();
        if (a < 1.f) sample = v.low += a * (sample - v.low);
        if (v.stopping) {
            v.fade -= v.fadeStep;
            if (v.fade <= 0.f) return false;
            sample *= v.fade;
        }
        out[2 * f] += sample * v.left.next();
        out[2 * f + 1] += sample * v.right.next();
        v.position += step;
        // Set only when a frame has sounded, so a voice still in its delay can be removed by
        // stop() without a fade and takes its first gains without a glide.
        v.started = true;
    }
    // A one-shot that has just reached its end is done now, not one callback later.
    return v.loop || v.position < size;
}

namespace {

/// Adds `frames` interpolated samples from `position` on, none of which needs the sample past
/// the clip's last: the loop a voice spends nearly all its time in.
template <bool Filtered>
double runInside(const std::int16_t* s, double position, double step, float left, float right, float a, float& low,
                 float* out, int frames) {
    // Reads s[i + 1] unchecked: the caller must choose `frames` so that the position stays short
    // of the last sample.
    for (int f = 0; f < frames; ++f) {
        const std::size_t i = std::size_t(position);
        const float frac = float(position - double(i));
        const float here = float(s[i]);
        float sample = (here + (float(s[i + 1]) - here) * frac) * kPerStep;
        if constexpr (Filtered) sample = low += a * (sample - low);
        out[2 * f] += sample * left;
        out[2 * f + 1] += sample * right;
        position += step;
    }
    return position;
}

} // namespace

bool Mixer::renderSteady(Voice& v, float* out, int frames, double step) const {
    // Most voices most of the time: nothing gliding, nothing fading; the same sums without the
    // checks, in stretches that stay clear of the clip's end.
    const std::vector<std::int16_t>& s = v.clip->samples;
    const std::size_t count = s.size();
    const double size = double(count);
    const float left = v.left.now, right = v.right.now, a = v.filter.now;
    const bool filtered = a < 1.f;
    float low = v.low;
    double position = v.position;
    int f = 0;
    while (f < frames) {
        if (position >= size) {
            if (!v.loop) break;
            position = std::fmod(position, size);
        }
        // Frames that can run before the last sample. With size 1000, position 990 and step 2,
        // room is 4.5, so 4 frames run and the position stops at 998; the code below handles the
        // rest singly.
        const double room = (size - 1.0 - position) / step;
        const int run = room > 1.0 ? std::min(frames - f, int(room)) : 0;
        if (run > 0) {
            position = filtered ? runInside<true>(s.data(), position, step, left, right, a, low, out + 2 * f, run)
                                : runInside<false>(s.data(), position, step, left, right, a, low, out + 2 * f, run);
            f += run;
            continue;
        }
        // The last sample: what follows it is the start again, or silence.
        const std::size_t i = std::size_t(position);
        const float frac = float(position - double(i));
        const float here = float(s[i]);
        const float next = i + 1 < count ? float(s[i + 1]) : (v.loop ? float(s[0]) : 0.f);
        float sample = (here + (next - here) * frac) * kPerStep;
        if (filtered) sample = low += a * (sample - low);
        out[2 * f] += sample * left;
        out[2 * f + 1] += sample * right;
        position += step;
        ++f;
    }
    v.position = position;
    v.low = low;
    return v.loop || position < size;
}

void Mixer::limitInto(float* out, int frames) {
    // The first block starts at the set master volume instead of gliding there from 1.
    if (framesMixed_ == 0) masterGlide_.jump(master_);
    masterGlide_.set(master_, glideFrames_);
    for (int f = 0; f < frames; ++f) {
        const float m = masterGlide_.next();
        const float l = out[2 * f] * m, r = out[2 * f + 1] * m;
        // Both sides share one gain, taken from the louder, so limiting does not shift the stereo
        // image.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Down at once to hold a peak at the ceiling, back up smoothly afterwards.
        const float want = peak > kCeiling ? kCeiling / peak : 1.f;
        // The reduction (1 - gain) is what decays, so the gain does come back to exactly 1.
        limiterCut_ = std::max(1.f - want, limiterCut_ * limiterRelease_);
        // Decay alone would only creep towards 0, so a tiny cut is dropped.
        if (limiterCut_ < 1e-5f) limiterCut_ = 0.f;
        const float gain = 1.f - limiterCut_;
        out[2 * f] = limit(l * gain);
        out[2 * f + 1] = limit(r * gain);
    }
}

// Overwrites `out`, which must hold 2 * frames floats.
void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.f);
    advanceDucks(frames);
    std::size_t kept = 0;
    for (Voice& v : voices_) {
        aim(v);
        // Survivors slide down over ended voices and keep their start order, which makeRoom()
        // relies on to find the oldest.
        if (render(v, out, frames)) voices_[kept++] = v;
    }
    voices_.resize(kept);
    limitInto(out, frames);
    framesMixed_ += std::uint64_t(frames);
}

} // namespace tg
