#pragma once
// Plays what the game's audio sources ask for: drains the engine's audio bus every frame into
// the mixer, keeps each source's voice in step with the source (volume, mute, pitch, loop,
// the global volume), ends voices whose source stopped, was switched off or is gone, and tells
// a source when its clip has played out. The game names sounds in its own words
// ("rifle_shot", "lion_growl"); soundFor() turns them into the synthesiser's clips.

#include "app/audio/AudioDevice.h"
#include "app/audio/Mixer.h"
#include "app/audio/SoundSynth.h"
#include "platform/Ref.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tg {

class AudioSource;
class Engine;
class Gun;

/// A synthesised clip for one of the game's sound names, and the pitch that sets it apart
/// (a bear growls lower than a wolf).
struct SoundChoice {
    std::string clip;
    float pitch = 1.f;
};

class SoundOutput {
public:
    /// With `openDevice` false the mixer is only driven, never heard (tests, silent runs).
    explicit SoundOutput(bool openDevice = true);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    /// From now on the engine's audio bus keeps what its sources ask for until update() takes
    /// it. Call before the first scene loads, so sounds that start with it are heard.
    void attach(Engine& engine);
    /// Once a frame, after the engine's frame: plays the new requests and updates every voice.
    void update(Engine& engine);
    /// Ends every voice (a scene that is gone takes its sounds with it).
    void stopAll();

    /// The synthesiser's clip for a game sound name: the name itself when there is such a clip,
    /// else by the words in it.
    static SoundChoice soundFor(const std::string& name);

    bool heard() const { return device_.isOpen(); }
    /// Voices started for sources and shots so far (for tests and the debug line).
    int voicesStarted() const { return started_; }
    /// The voice a source's own clip plays on, 0 when none.
    int voiceOf(const AudioSource* source) const;
    /// Runs `f(mixer)` with the device held off.
    template <class F>
    decltype(auto) withMixer(F&& f) {
        return device_.change(std::forward<F>(f));
    }

private:
    struct Playing {
        Ref<AudioSource> source;
        int voice = 0;
        float basePitch = 1.f;  // the sound choice's own pitch
        float eventVolume = 1.f;
        bool oneShot = false;
        bool loop = false;
    };
    const Clip& clip(const SoundChoice& c);
    void start(Mixer& mixer, const Ref<AudioSource>& source, const std::string& name, float volume, bool oneShot);
    void watchGuns(Engine& engine, Mixer& mixer);

    SoundSynth synth_;
    Mixer mixer_;
    AudioDevice device_;
    std::vector<Playing> playing_;
    std::unordered_map<const Gun*, int> shotsSeen_;
    int started_ = 0;
};

} // namespace tg
