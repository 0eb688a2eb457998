#pragma once
// A colour-curves image effect on a camera, switched by its enabled flag. The renderer runs
// it as a pass over the finished picture: each channel of the picture goes through a curve
// given by its values at 0, 0.25, 0.5, 0.75 and 1 (linear between them), and the result is
// mixed with the grey level by `saturation`.
//
// The game uses it for the infrared look: the world cool and dark, warm bodies bright.

#include "platform/Component.h"

#include <vector>

namespace tg {

class ColorCurves : public Component {
public:
    std::vector<float> red{0.f, 0.25f, 0.5f, 0.75f, 1.f};
    std::vector<float> green{0.f, 0.25f, 0.5f, 0.75f, 1.f};
    std::vector<float> blue{0.f, 0.25f, 0.5f, 0.75f, 1.f};
    float saturation = 1.f;

    /// One channel value through its curve (channel 0 red, 1 green, 2 blue).
    float apply(int channel, float value) const;
    void checkContract(ContractCheck& check) const override;
};

} // namespace tg
