/*
 * Holds a value within its limits and tells the bindings when it changes; both setters go through
 * the same constraint.
 */
#include "platform/ui/Slider.h"

#include "platform/Math.h"

#include <algorithm>

namespace tg {

float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

void Slider::setValue(float v) {
    const float nv = constrain(v);
    // Compared after constraining, so dragging past the end of the range does not fire again.
    if (nv == value_) return;
    value_ = nv;
    // Copied because a binding may change or destroy this slider.
    const std::vector<Binding> bindings = onValueChanged;
    for (const auto& b : bindings) b.fire(Value(this));
}

float Slider::normalized() const {
    // Equal limits would divide by zero.
    return maxValue == minValue ? 0.f : clamp01((value_ - minValue) / (maxValue - minValue));
}

TG_COMPONENT(Slider) {
    TG_FIELD(c, minValue);
    TG_FIELD(c, maxValue);
    TG_FIELD(c, wholeNumbers);
    TG_FIELD(c, interactable);
    c.field("value", &Slider::value_);
    TG_FIELD(c, onValueChanged);
}

} // namespace tg
