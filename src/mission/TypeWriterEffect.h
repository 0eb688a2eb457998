#pragma once
// Types a text into any text field by growing prefixes, with an optional typing sound
// (an audio source on the same object, switched on while it types).

#include "platform/Component.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg {

class TypeWriterEffect : public Component {
public:
    float delay = 0.1f;  // game seconds between two prefixes
    std::string fullText;
    Ref<tg::Text> Text;  // the field written to

    /// The component created last.
    static Ref<TypeWriterEffect> Instance;

    /// Types `text` into `TextObj`, stopping any typing still under way.
    void ShowText(std::string text, tg::Text* TextObj);
    /// The form a button can bind: types `text` into the assigned field.
    void ShowTextHere(std::string text) { ShowText(std::move(text), Text.get()); }

    void onCreate() override;

private:
    Routine typeOut();
    void setTypingSound(bool on);

    // The typing routine is not held in a member: a routine runs up to its first wait as
    // soon as it is made, so it is made only after the old one is stopped and the new text set.
    std::string currentText;  // the prefix shown last
};

} // namespace tg
