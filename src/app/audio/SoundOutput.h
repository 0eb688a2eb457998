#pragma once
// Plays what the game's audio sources ask for: drains the engine's audio bus every frame into
// the mixer, keeps each source's voice in step with the source (volume, mute, pitch, loop,
// the global volume) and with where it is (level by distance, side, the dulling of far
// sources, heard from the active camera), ends voices whose source stopped, was switched off
// or is gone, and tells a source when its clip has played out. The game names sounds in its
// own words ("rifle_shot", "lion_growl"); soundFor() turns them into the synthesiser's clips.
//
// Besides the sources it hears the hunter's rifle (every shot, then the bolt worked at the
// rifle's pace, the ambience ducking under the report), the scope's zoom steps and the
// infrared switch, and it lays the ambience of a place together while it plays.

#include "app/audio/Ambience.h"
#include "app/audio/AudioDevice.h"
#include "app/audio/Mixer.h"
#include "app/audio/Placement.h"
#include "app/audio/SoundSynth.h"
#include "platform/Ref.h"

#include <future>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tg {

class AudioSource;
class Camera;
class ColorCurves;
class Engine;
class Gun;
struct AudioEvent;

/// A synthesised clip for one of the game's sound names, and the pitch that sets it apart
/// (a bear growls lower than a wolf).
struct SoundChoice {
    std::string clip;
    float pitch = 1.f;
};

/// How one of the synthesiser's clips sits in the mix.
struct SoundProfile {
    Bus bus = Bus::Effects;
    float level = 1.f;
    /// Voices of this clip at once; a further one is heard only if it is nearer than one of
    /// them, which then fades out.
    int voiceLimit = 4;
    /// Each play is this much higher or lower at random, so repeats never sound the same.
    float pitchSpread = 0.f;
};

/// When the bolt is worked after a shot (seconds) and how much quicker than as made.
struct BoltTiming {
    float delay = 0.f;
    float pitch = 1.f;
};

class SoundOutput {
public:
    /// With `openDevice` false the mixer is only driven, never heard (tests, silent runs).
    /// `seed` starts the random choices of the sound (pitch spread, the ambience's layers).
    explicit SoundOutput(bool openDevice = true, std::uint32_t seed = 1);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    /// From now on the engine's audio bus keeps what its sources ask for until update() takes
    /// it. Call before the first scene loads, so sounds that start with it are heard.
    void attach(Engine& engine);
    /// Once a frame, after the engine's frame: plays the new requests and updates every voice.
    /// Until the clips are made, requests wait on the bus.
    void update(Engine& engine);
    /// Ends every voice (a scene that is gone takes its sounds with it).
    void stopAll();

    /// True once every clip is made (on a thread of its own, started with the first output).
    bool ready();
    /// Waits until the clips are made (tests and offline mixes, which must not miss a sound).
    void waitForClips();

    /// The synthesiser's clip for a game sound name: the name itself when there is such a clip,
    /// else by the words in it.
    static SoundChoice soundFor(const std::string& name);
    /// The mix settings of a clip.
    static SoundProfile profileOf(const std::string& clip);
    /// True when `e`, asked for at its frame, is a sound that would be over by `frame`, each
    /// frame taking `frameSeconds` (events wait while the clips are being made).
    static bool overBy(const AudioEvent& e, std::uint64_t frame, float frameSeconds);
    /// The bolt of a rifle firing `fireRate` shots a second, `boltSeconds` long as made: worked
    /// when the hunter's hand is seen to work it, and always done before the rifle may fire again.
    static BoltTiming boltFor(float fireRate, float boltSeconds);

    bool heard() const { return device_.isOpen(); }
    /// Voices started for sources and shots so far (for tests and the debug line).
    int voicesStarted() const { return started_; }
    /// Voices not started or faded out to keep a clip within its voice limit.
    int voicesLimited() const { return limited_; }
    /// The voice a source's own clip plays on, 0 when none.
    int voiceOf(const AudioSource* source) const;
    /// The ambience a source plays, or nullptr.
    const Ambience* ambienceOf(const AudioSource* source) const;
    const Listener& listener() const { return listener_; }
    /// Runs `f(mixer)` with the device held off.
    template <class F>
    decltype(auto) withMixer(F&& f) {
        return device_.change(std::forward<F>(f));
    }

private:
    struct Playing {
        Ref<AudioSource> source;
        int voice = 0;
        std::string clip;       // the synthesiser's clip
        float basePitch = 1.f;  // the sound choice's own pitch and its spread
        float eventVolume = 1.f;
        float level = 1.f;      // the clip's level in the mix
        bool oneShot = false;
        bool loop = false;
        bool spatial = true;
        float reference = kDefaultReferenceDistance, maximum = kDefaultMaxDistance;
        Vec3 position{0.f};
        float heardGain = 1.f;  // the level its place gave it last
        std::uint64_t startedAt = 0;  // the output frame it began at
    };
    struct PlaceAmbience {
        Ref<AudioSource> source;
        Ambience ambience;
    };
    struct GunSeen {
        int shots = 0;
        int zoomIndex = 0;
        bool zooming = false;
    };

    const SoundSynth& clips() const { return *clips_; }
    /// Finds the cameras, rifles and infrared sights of the scene again when its components
    /// changed (or a second has passed), so a frame does not search every component.
    void gather(Engine& engine, float dt);
    void listenFrom();
    void handle(Mixer& mixer, const AudioEvent& e);
    void start(Mixer& mixer, const AudioEvent& e, bool oneShot);
    /// Fades out the quietest voice of `clip` if the clip is at its limit and that voice is
    /// quieter than `gain`; false when the new voice should not be started.
    bool makeRoomFor(Mixer& mixer, const std::string& clip, int limit, float gain);
    /// Whether `p`'s clip has just been started from about the same place in this same update.
    bool startedHereAlready(Mixer& mixer, const Playing& p) const;
    void follow(Mixer& mixer, Playing& p);
    void place(Mixer& mixer, Playing& p);
    void stopSourceVoices(Mixer& mixer, const AudioSource* source);
    void followAmbiences(Mixer& mixer, Engine& engine, float dt);
    void watchGuns(Mixer& mixer);
    void watchInfrared(Mixer& mixer);
    /// An interface or rifle sound, centred.
    void playCentred(Mixer& mixer, const std::string& clip, float volume, float pitch = 1.f, float delay = 0.f);
    float spread(float amount);

    std::shared_future<std::shared_ptr<const SoundSynth>> making_;
    std::shared_ptr<const SoundSynth> clips_;
    Mixer mixer_;
    AudioDevice device_;
    std::mt19937 random_;
    Listener listener_;
    std::vector<Playing> playing_;
    std::vector<PlaceAmbience> ambiences_;
    std::unordered_map<const Gun*, GunSeen> gunsSeen_;
    std::unordered_map<const ColorCurves*, bool> infraredSeen_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Gun>> guns_;
    std::vector<Ref<ColorCurves>> curves_;
    std::size_t gatheredFrom_ = 0;  // the number of live components they were gathered from
    const void* gatheredIn_ = nullptr;  // and the scene
    float untilGather_ = 0.f;
    std::set<std::string> unknownBuses_;  // told once each
    double lastTime_ = -1.0;
    float untilWeatherCheck_ = 0.f;
    bool snowing_ = false;
    int started_ = 0;
    int limited_ = 0;
};

} // namespace tg
