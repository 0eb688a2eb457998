#pragma once
// A full-screen image that fades the picture in at scene start and, once told to, fades it
// out toward black. The end states read its alpha to know when the screen is dark enough.

#include "platform/Component.h"
#include "platform/ui/Image.h"

namespace tg {

class ScreenFader : public Component {
public:
    /// The full-screen image; when not assigned, the Image on this object.
    Ref<Image> image;
    /// Set while the scene is starting: the image fades toward clear. Clearing it starts the
    /// fade toward opaque black.
    bool starting = true;
    float fadeSpeed = 1.5f;

    /// Alpha of the image's colour (0 when there is no image).
    float alpha() const;
    /// Clears `starting`: the screen darkens from the next frame on.
    void fadeToBlack() { starting = false; }
    void FadeToBlack() { fadeToBlack(); }

    void onCreate() override;
    void onFrame() override;

private:
    Image* target() const;
};

} // namespace tg
