#pragma once
// A pressable widget. A press (by pointer, touch or script) runs its click bindings.

#include "platform/Component.h"
#include "platform/ui/Binding.h"

#include <string_view>
#include <vector>

namespace tg {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<Binding> onClick;

    /// Whether a player could press it now: object active, component enabled, interactable,
    /// its own image (if it has one) enabled, and no canvas group above it that blocks
    /// interaction. A button whose image is switched off is not there for the player.
    bool pressable() const;
    /// Presses it as a player would; false if it is not pressable.
    bool press();
    void pressVoid() { press(); }
};

/// Whether `button` is a button whose click runs `component`.`op`.
bool bindsTo(const Button* button, std::string_view component, std::string_view op);

} // namespace tg
