/*
 * Evaluates a colour channel by linear interpolation between evenly spaced curve points, and
 * checks that the curves have the expected form.
 */
#include "platform/render/ColorCurves.h"

#include "platform/ContractCheck.h"
#include "platform/Math.h"

#include <algorithm>

namespace tg {

float ColorCurves::apply(int channel, float value) const {
    const std::vector<float>& curve = channel == 0 ? red : channel == 1 ? green : blue;
    if (curve.empty()) return value;
    if (curve.size() == 1) return curve[0];
    const float x = clamp01(value) * static_cast<float>(curve.size() - 1);
    // Value 0.6 on five points gives x = 2.4, so 0.4 of the way from point 2 to 3; value 1 is held
    // at index 3 so that i + 1 exists.
    const std::size_t i = std::min(static_cast<std::size_t>(x), curve.size() - 2);
    const float t = x - static_cast<float>(i);
    return curve[i] + (curve[i + 1] - curve[i]) * t;
}

void ColorCurves::checkContract(ContractCheck& check) const {
    // The negated range test also catches NaN.
    for (const auto* curve : {&red, &green, &blue})
        if (curve->size() != 5 || std::any_of(curve->begin(), curve->end(), [](float v) { return !(v >= 0.f && v <= 1.f); })) {
            check.problem("each colour curve gives five values from 0 to 1");
            return;
        }
}

TG_COMPONENT(ColorCurves) {
    TG_FIELD(c, red);
    TG_FIELD(c, green);
    TG_FIELD(c, blue);
    TG_FIELD(c, saturation);
}

} // namespace tg
