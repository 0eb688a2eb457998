#include "platform/ScreenFader.h"

#include "platform/Engine.h"

namespace tg {
namespace {
const Vec4 kClear{0, 0, 0, 0};
const Vec4 kBlack{0, 0, 0, 1};
// Below this the fade-in is done: the image is switched off so that an invisible
// full-screen picture neither costs a draw nor catches touches meant for the buttons.
constexpr float kClearEnough = 0.05f;
} // namespace

Image* ScreenFader::target() const { return image.get(); }

float ScreenFader::alpha() const {
    const Image* img = target();
    return img ? img->color.a : 0.f;
}

void ScreenFader::onCreate() {
    if (!image) image = Ref<Image>(get<Image>());
}

void ScreenFader::onFrame() {
    Image* img = target();
    if (!img) return;
    const float t = fadeSpeed * engine().time().deltaTime;
    if (starting) {
        if (!img->enabled()) return;
        img->color = lerpClamped(img->color, kClear, t);
        if (img->color.a <= kClearEnough) {
            img->color = kClear;
            img->setEnabled(false);
        }
        return;
    }
    img->setEnabled(true);
    img->color = lerpClamped(img->color, kBlack, t);
}

TG_COMPONENT(ScreenFader) {
    TG_FIELD(c, image);
    TG_FIELD(c, starting);
    TG_FIELD(c, fadeSpeed);
    TG_OP(c, FadeToBlack);
}

} // namespace tg
