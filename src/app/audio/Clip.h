#pragma once
// A sound as the mixer plays it: mono float samples in [-1, 1].

#include <string>
#include <vector>

namespace tg {

struct Clip {
    std::string name;
    std::vector<float> samples;
    int sampleRate = 44100;
    bool loop = false;     // made to repeat without a seam
    bool missing = false;  // asked for by a name no sound has; plays as silence

    /// Length in seconds.
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

} // namespace tg
