#pragma once
// Draws everything on top of the world: the scene's canvases as laid out, the overlay draws
// of the engine (the hurt flash), the first-person marks (crosshair, the scope's mask and
// reticle), the mini-map with its marks, the house ads, and the platform's notices.

#include "app/render/FontAtlas.h"
#include "app/render/Sprites.h"
#include "app/render/Texture.h"
#include "app/render/UiBatch.h"
#include "platform/ui/RectBox.h"

#include <array>
#include <string_view>
#include <vector>

namespace tg {

struct AdScreen;
class Notices;
struct OverlayDraw;
struct UiNode;
struct WorldView;
class UiLayout;

class UiRenderer {
public:
    /// Builds the batch and bakes the fonts; false (logged) when the shader fails.
    bool init();

    void begin(int width, int height);
    void canvases(const UiLayout& layout);
    void overlays(const std::vector<OverlayDraw>& draws);
    void crosshair();
    void scope(const WorldView& view);
    void miniMap(const WorldView& view, float mapRange = 140.f);
    void ads(const AdScreen& screen);
    /// On top of everything, ads included: what the player must read (progress not saved).
    void notices(const Notices& notices);
    void end();

    /// Text in a box, wrapped to its width; `alignment` 0 left, 1 centre, 2 right.
    void textBox(std::string_view text, const ScreenRect& box, float size, const Vec4& color, int alignment,
                 bool shadow = true);

    const FontAtlas& font() const { return regular_; }

private:
    const Texture& sprite(SpriteShape shape);
    int border(SpriteShape shape);
    /// A picture stretched over `r`, corners kept for nine-sliced ones; `fill` shows only part of it.
    void image(SpriteShape shape, const ScreenRect& r, const Vec4& color, float scale, float fill = 1.f,
               bool fillVertical = false);
    /// The soft overlays (the hurt flash, the scope's mask) as shaded triangles rather than
    /// pictures; false for a shape that is drawn from its picture.
    bool drawnAsShape(SpriteShape shape, const ScreenRect& r, const Vec4& color);
    void slider(const UiNode& node);
    void rect(const ScreenRect& r, const Vec4& color) { batch_.rect({r.x, r.y, r.w, r.h}, color); }
    void closeButton(const ScreenRect& r);

    UiBatch batch_;
    ShadeMesh shapes_;  // reused, so a frame's overlays allocate nothing once grown
    struct Faces {
        FontAtlas regular, bold;
    };
    static Faces bakeFaces();
    FontAtlas regular_, bold_;
    Texture regularTexture_, boldTexture_;
    static constexpr int kShapes = int(SpriteShape::Ring) + 1;
    std::array<Texture, kShapes> sprites_;
    std::array<int, kShapes> borders_{};
    std::array<bool, kShapes> made_{};
    int width_ = 1, height_ = 1;
    float scale_ = 1.f;  // pixels per unit of a 1280 x 720 screen
};

} // namespace tg
