#pragma once
// The sound of one hit, on a short-lived object at the hit point. Its pitch follows the
// time scale, so the hit slows down with the action camera's slow motion.

#include "platform/Component.h"
#include "platform/audio/AudioSource.h"

#include <string>
#include <vector>

namespace tg {

class Brenn_SoundOnHit : public Component {
public:
    std::vector<std::string> Sounds;

    /// Adds the audio source this component plays through, when its object has none.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    Ref<AudioSource> audiosource;
};

} // namespace tg
