#pragma once
// The sound card: pulls stereo samples from a Mixer on the device's own thread. Where no
// device can be opened the game plays on in silence after one log line.

#include "app/audio/Mixer.h"

#include <cstdint>
#include <utility>

namespace tg {

class AudioDevice {
public:
    explicit AudioDevice(Mixer& mixer) : mixer_(mixer) {}
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default output at the mixer's rate and starts pulling. False, with one log
    /// line naming the reason, when there is no device; the mixer then just isn't heard.
    bool open();
    /// Stops pulling and closes the device (harmless when not open).
    void close();
    bool isOpen() const { return device_ != 0; }

    /// Runs `change(mixer)` while the device thread is held off, so a change is never seen
    /// half done. Without a device it simply runs.
    template <class F>
    decltype(auto) change(F&& change) {
        lock();
        struct Unlock {
            AudioDevice& d;
            ~Unlock() { d.unlock(); }
        } unlockAtEnd{*this};
        return std::forward<F>(change)(mixer_);
    }

private:
    static void pull(void* self, std::uint8_t* stream, int bytes);
    void lock();
    void unlock();

    Mixer& mixer_;
    std::uint32_t device_ = 0;
    bool initialisedAudio_ = false;
};

} // namespace tg
