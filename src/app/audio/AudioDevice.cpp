/*
 * Opens a stereo float output through SDL, whose audio thread then calls pull to fill each buffer
 * from the mixer. The flag initialisedAudio_ records whether open started the audio subsystem
 * itself, so that close and a failed open shut down only what was started here. While the device
 * runs, two threads share the mixer, and lock and unlock keep changes to it apart from pull.
 */
#include "app/audio/AudioDevice.h"

#include "platform/Log.h"

#include <SDL.h>

#include <string>

namespace tg {

bool AudioDevice::open() {
    if (isOpen()) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warning(std::string("No sound: the audio system could not start (") + SDL_GetError() +
                         "); playing silently");
            return false;
        }
        initialisedAudio_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms: short enough for shots to feel immediate
    want.callback = &AudioDevice::pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        Log::warning(std::string("No sound: no audio output device could be opened (") + SDL_GetError() +
                     "); playing silently");
        if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialisedAudio_ = false;
        return false;
    }
    // SDL opens a device paused, so pull is not called until this line.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialisedAudio_ = false;
}

void AudioDevice::pull(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // A frame is a left and a right float, 8 bytes together, so a buffer of 1024 frames arrives as
    // 8192 bytes.
    const int frames = bytes / int(2 * sizeof(float));
    device->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

void AudioDevice::lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void AudioDevice::unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

} // namespace tg
