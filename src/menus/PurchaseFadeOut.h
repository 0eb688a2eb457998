#pragma once
// A shop message that fades out by itself once shown and then hides, its colour restored so
// the next showing starts at full strength again. With the default speed an opaque text is
// gone about 0.8 s of game time after it appeared, at any frame rate.
//
// Scene contract: the object carries the message's Text and starts inactive; the menu
// activates it to show the message.

#include "platform/Component.h"
#include "platform/Math.h"

namespace tg {

class PurchaseFadeOut : public Component {
public:
    float fadeSpeed = 1.5f;
    Vec4 temp{0, 0, 0, 0};  // the text's colour as built

    static constexpr float kHideAtAlpha = 0.3f;

    void onStart() override;
    void onFrame() override;
};

} // namespace tg
