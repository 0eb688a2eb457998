#pragma once
// A value the player drags between a minimum and a maximum. Moving it raises its change
// binding with the slider itself as the argument.

#include "platform/Component.h"
#include "platform/ui/Binding.h"

#include <vector>

namespace tg {

class Slider : public Component {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<Binding> onValueChanged;

    float value() const { return value_; }
    /// Sets the value (clamped, rounded when whole numbers) without raising the binding.
    void setValueWithoutNotify(float v);
    /// Sets the value as a player would: the change binding runs when the value changes.
    void setValue(float v);
    /// A player could move it now.
    bool movable() const { return isActiveAndEnabled() && interactable; }
    /// 0..1 position of the handle.
    float normalized() const;

    float value_ = 0.f;

private:
    float constrain(float v) const;
};

} // namespace tg
