#pragma once
// Mixes playing clips into a stereo stream. Knows no sound device: the device (or a test)
// asks it for samples. Not thread-safe by itself; the device locks around every change.

#include "app/audio/Clip.h"

#include <vector>

namespace tg {

class Mixer {
public:
    /// Voices beyond this steal the oldest one-shot (or, when all loop, the oldest voice).
    static constexpr int kMaxVoices = 48;

    explicit Mixer(int sampleRate = 44100);

    /// Starts `clip` (which must outlive the voice). Pitch scales speed and tone together;
    /// 0 or below holds the voice silent where it is. Returns the voice id, or 0 for an empty clip.
    int play(const Clip& clip, float volume = 1.f, float pitch = 1.f, bool loop = false);
    /// Ends a voice; unknown or finished ids are ignored, as in every setter below.
    void stop(int id);
    void stopAll();
    void setVolume(int id, float volume);
    void setPitch(int id, float pitch);
    /// -1 is left only, 0 both sides at full level, 1 right only.
    void setPan(int id, float pan);
    /// A muted voice keeps its place in the clip, so unmuting resumes in step.
    void setMuted(int id, bool muted);
    void setLoop(int id, bool loop);
    /// True until a one-shot has played to its end or the voice was stopped.
    bool isPlaying(int id) const;
    int voiceCount() const { return int(voices_.size()); }

    /// The global volume, 0..1, applied to everything.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    int sampleRate() const { return rate_; }

    /// Writes `frames` stereo frames (left, right interleaved) and advances every voice.
    /// Loud sums are bent softly below full scale, so the output never clips.
    void mix(float* out, int frames);

    /// The soft limiter used by mix: the identity up to a knee, then a smooth bend toward 1.
    static float limit(float x);

private:
    struct Voice {
        int id = 0;
        const Clip* clip = nullptr;
        double position = 0.0;  // in clip samples
        float volume = 1.f;
        float pitch = 1.f;
        float pan = 0.f;
        bool loop = false;
        bool muted = false;
    };

    Voice* find(int id);
    const Voice* find(int id) const;
    void makeRoom();
    /// Adds one voice into `out`; false when a one-shot ran past its end.
    bool render(Voice& v, float* out, int frames) const;

    std::vector<Voice> voices_;
    int nextId_ = 1;
    float master_ = 1.f;
    int rate_;
};

} // namespace tg
