#include "app/audio/AudioDevice.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace tg {
namespace {

/// Sets SDL_AUDIODRIVER for as long as it lives.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        const char* before = std::getenv("SDL_AUDIODRIVER");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (had_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool had_ = false;
    std::string saved_;
};

TEST(AudioDevice, WithoutADeviceThePlayIsSilentAfterOneLine) {
    const AudioDriver driver("no-such-sound-card");
    Mixer mixer;
    AudioDevice device(mixer);
    Log::setEcho(false);
    Log::clear();
    EXPECT_FALSE(device.open());
    Log::setEcho(true);
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("No sound"));
    // Changes still reach the mixer; nothing pulls from it.
    Clip c;
    c.assign(std::vector<float>(100, 0.5f));
    const int id = device.change([&](Mixer& m) { return m.play(c); });
    EXPECT_TRUE(device.change([&](Mixer& m) { return m.isPlaying(id); }));
}

TEST(AudioDevice, TheDeviceThreadPlaysVoicesToTheirEnd) {
    const AudioDriver driver("dummy");
    Mixer mixer;
    AudioDevice device(mixer);
    ASSERT_TRUE(device.open()) << Log::lines().back();
    Clip c;
    c.assign(std::vector<float>(2205, 0.5f));  // 50 ms
    const int id = device.change([&](Mixer& m) { return m.play(c); });
    // The device pulls on its own thread: wait (with a generous limit) for it to finish the clip.
    bool playing = true;
    for (int i = 0; i < 500 && playing; ++i) {
        SDL_Delay(10);
        playing = device.change([&](Mixer& m) { return m.isPlaying(id); });
    }
    EXPECT_FALSE(playing);
    device.close();
    EXPECT_FALSE(device.isOpen());
}

} // namespace
} // namespace tg
