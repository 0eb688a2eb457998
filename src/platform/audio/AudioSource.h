#pragma once
// A sound on an object: its clip by name, volume, mute, pitch, looping.

#include "platform/Component.h"

namespace tg {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.f;
    bool mute = false;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void playOneShot(const std::string& clipName, float volumeScale = 1.f);
    void stop();
    /// True from play() until stop(); the sound device clears it when a clip that does not loop ends.
    bool isPlaying() const { return playing_; }
    void markEnded() { playing_ = false; }

    void onEnable() override;
    void onDisable() override;

private:
    bool playing_ = false;
};

} // namespace tg
