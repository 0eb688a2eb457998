/*
 * Types by rewriting the whole field with a longer prefix each time, so the field need not start
 * empty. ShowText stops the old routine, sets the text and switches the sound on before it starts
 * typeOut, which switches the sound off at its end.
 */
#include "mission/TypeWriterEffect.h"

#include "mission/Letters.h"
#include "platform/audio/AudioSource.h"

namespace tg {

Ref<TypeWriterEffect> TypeWriterEffect::Instance;

void TypeWriterEffect::onCreate() { Instance = Ref<TypeWriterEffect>(this); }

void TypeWriterEffect::ShowText(std::string text, tg::Text* TextObj) {
    Text = Ref<tg::Text>(TextObj);
    stopAllRoutines();
    fullText = std::move(text);
    currentText.clear();
    setTypingSound(true);
    startRoutine(typeOut());
}

void TypeWriterEffect::setTypingSound(bool on) {
    if (auto* sound = get<AudioSource>()) sound->setEnabled(on);
}

Routine TypeWriterEffect::typeOut() {
    const std::vector<std::string> letters = splitCharacters(fullText);
    // "ab" is written as "", "a" and "ab", each followed by the delay.
    for (std::size_t i = 0; i <= letters.size(); ++i) {
        if (i > 0) currentText += letters[i - 1];
        if (tg::Text* t = Text.get()) t->text = currentText;
        co_await waitSeconds(delay);
    }
    setTypingSound(false);
}

TG_COMPONENT(TypeWriterEffect) {
    TG_FIELD(c, delay);
    TG_FIELD(c, fullText);
    TG_FIELD(c, Text);
    TG_STATIC_FIELD(c, Instance);
    c.op("ShowText", &TypeWriterEffect::ShowTextHere);
}

} // namespace tg
