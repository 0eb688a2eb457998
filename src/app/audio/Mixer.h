#pragma once
// Mixes playing clips into a stereo stream. Knows no sound device: the device (or a test)
// asks it for samples. Not thread-safe by itself; the device locks around every change.
//
// Every voice plays on one of five buses (effects, voices, ambience, interface, music), each
// with its own gain; a bus can be ducked for a moment (the shot pushes the ambience back). The
// sum passes the global volume and a limiter, so the output never reaches full scale. Changes
// of a voice's level, pan or filter glide over a few milliseconds, so moving sources never click.

#include "app/audio/Clip.h"
#include "platform/audio/AudioBus.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tg {

class Mixer {
public:
    /// Voices beyond this steal the oldest one-shot (or, when all loop, the oldest voice).
    static constexpr int kMaxVoices = 96;
    /// Below this cutoff a voice's low-pass works; at or above it the voice is unfiltered.
    static constexpr float kNoFilterHz = 20000.f;

    struct Start {
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
        Bus bus = Bus::Effects;
        /// Seconds of silence before the clip starts (the bolt after the shot).
        float delay = 0.f;
        /// Where in the clip to begin, seconds (a loop may start anywhere).
        float from = 0.f;
    };

    explicit Mixer(int sampleRate = 44100);

    /// Starts `clip` (which must outlive the voice). Pitch scales speed and tone together;
    /// 0 or below holds the voice silent where it is. Returns the voice id, or 0 for an empty clip.
    int play(const Clip& clip, float volume = 1.f, float pitch = 1.f, bool loop = false);
    int play(const Clip& clip, const Start& start);
    /// Ends a voice with a fade of `fadeSeconds` (at least a few milliseconds: a cut would
    /// click); unknown or finished ids are ignored, as in every setter below.
    void stop(int id, float fadeSeconds = 0.f);
    /// Ends every voice at once.
    void stopAll();
    void setVolume(int id, float volume);
    void setPitch(int id, float pitch);
    /// Constant-power panning: -1 is left only, 1 right only, 0 both sides at 0.71. A voice
    /// that was never panned plays centred at full level on both sides (the interface, music,
    /// the hunter's own rifle).
    void setPan(int id, float pan);
    /// A one-pole low-pass at `hz` (far sources lose their top); kNoFilterHz or above is off.
    void setLowPass(int id, float hz);
    /// A muted voice keeps its place in the clip, so unmuting resumes in step.
    void setMuted(int id, bool muted);
    void setLoop(int id, bool loop);
    /// True until a one-shot has played to its end or the voice was stopped.
    bool isPlaying(int id) const;
    /// Voices still sounding, those fading out after a stop included.
    int voiceCount() const { return int(voices_.size()); }

    void setBusGain(Bus bus, float gain);
    /// Pulls `bus` down to `gain` within a few milliseconds, holds it `hold` seconds, then lets
    /// it back up over `release` seconds. A deeper duck during another wins.
    void duck(Bus bus, float gain, float hold, float release);
    /// The bus's ducking factor now (1 when not ducked).
    float duckGain(Bus bus) const { return buses_[std::size_t(bus)].duck; }

    /// The global volume, 0..1, applied to everything.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    int sampleRate() const { return rate_; }
    /// Stereo frames written by mix() since the mixer was made.
    std::uint64_t framesMixed() const { return framesMixed_; }

    /// Writes `frames` stereo frames (left, right interleaved) and advances every voice.
    /// Loud sums are pulled down by the limiter and bent softly below full scale.
    void mix(float* out, int frames);

    /// The last safety of the output: the identity up to a knee, then a smooth bend toward 1.
    static float limit(float x);
    /// The limiter's ceiling: peaks of the sum are held down to this.
    static constexpr float kCeiling = 0.93f;

private:
    /// A level that glides to its target over a few milliseconds.
    struct Glide {
        float now = 0.f, target = 0.f, step = 0.f;
        int left = 0;
        void set(float value, int frames);
        void jump(float value) { now = target = value, step = 0.f, left = 0; }
        float next() {
            if (left > 0) {
                now += step;
                if (--left == 0) now = target;
            }
            return now;
        }
    };
    struct Voice {
        int id = 0;
        const Clip* clip = nullptr;
        double position = 0.0;  // in clip samples
        float volume = 1.f;
        float pitch = 1.f;
        float pan = 0.f;
        bool panned = false;
        bool loop = false;
        bool muted = false;
        bool stopping = false;
        bool started = false;  // has rendered a sample: from then on changes glide
        Bus bus = Bus::Effects;
        int delay = 0;      // frames before the clip starts
        float fade = 1.f;   // falls to 0 after a stop
        float fadeStep = 0.f;
        Glide left, right, filter;
        float low = 0.f;    // the low-pass's state
    };
    struct BusState {
        float gain = 1.f;
        float duck = 1.f, duckTarget = 1.f;
        float holdLeft = 0.f, release = 0.f;
    };

    Voice* find(int id);
    const Voice* find(int id) const;
    void makeRoom();
    /// Puts a voice's gains and filter toward what its fields ask for.
    void aim(Voice& v);
    void advanceDucks(int frames);
    /// Adds one voice into `out`; false when it has ended.
    bool render(Voice& v, float* out, int frames) const;
    bool renderSteady(Voice& v, float* out, int frames, double step) const;
    void limitInto(float* out, int frames);

    std::vector<Voice> voices_;
    std::array<BusState, kBusCount> buses_{};
    int nextId_ = 1;
    float master_ = 1.f;
    Glide masterGlide_;
    float limiterCut_ = 0.f;      // how far the limiter holds the sum down, 0..1
    float limiterRelease_ = 0.f;  // the cut's decay per frame
    int rate_;
    int glideFrames_;
    int fadeFrames_;
    std::uint64_t framesMixed_ = 0;
};

} // namespace tg
