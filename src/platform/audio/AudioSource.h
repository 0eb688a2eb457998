#pragma once
// A sound on an object: its clip by name, volume, mute, pitch, looping, and how it sits in
// the world: heard from where its object is (quieter with distance from the listener, from
// the side it is on) unless it is not `spatial`, and on which bus of the mix.

#include "platform/Component.h"
#include "platform/audio/AudioBus.h"

namespace tg {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.f;
    bool mute = false;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = false;
    /// Heard from its object's place; false plays it centred at full level (interface, music).
    bool spatial = true;
    /// Full level up to this distance (metres), then falling as referenceDistance / distance.
    float referenceDistance = 5.f;
    /// Silent from this distance on.
    float maxDistance = 500.f;
    /// The bus of the mix: "effects", "voices", "ambience", "interface" or "music"; empty lets
    /// the sound decide (a roar is a voice, a shot an effect).
    std::string bus;

    /// Plays `clipName` once at `point`, from an object of its own that is gone `seconds` later.
    static void playAt(Engine& engine, const std::string& clipName, const Vec3& point, float volume = 1.f,
                       float seconds = 3.f);

    void play();
    void playOneShot(const std::string& clipName, float volumeScale = 1.f);
    void stop();
    /// True from play() until stop(); the sound device clears it when a clip that does not loop ends.
    bool isPlaying() const { return playing_; }
    void markEnded() { playing_ = false; }

    void onEnable() override;
    void onDisable() override;
    void checkContract(ContractCheck& check) const override;

private:
    void push(AudioEvent::Kind kind, const std::string& clipName, float eventVolume);
    bool playing_ = false;
};

} // namespace tg
