#pragma once
// Soft interface shapes as triangles whose corners carry their colour, so the rasteriser
// blends them without reading a picture. The scope's mask and the hurt flash cover half the
// screen or all of it; read from a picture, each pixel of them costs a software rasteriser
// a texture fetch, and the scope is where the player spends the hunt. Only the parts that
// cover something are made: the open window of the lens and the clear middle of the flash
// are left out, so they cost nothing.

#include "platform/Math.h"
#include "platform/ui/RectBox.h"

#include <vector>

namespace tg {

struct ShadeVertex {
    Vec2 position;  // screen pixels, origin bottom left
    Vec4 color;
};

class ShadeMesh {
public:
    /// Triangles, three corners each.
    std::vector<ShadeVertex> corners;

    /// The scope's mask over the lens square `lens`: clear inside its window, a soft shade and
    /// a dark rim toward the window's edge, `color` (at its own alpha) beyond.
    void lensMask(const ScreenRect& lens, const Vec4& color);
    /// The hurt flash over `r`, in `color` faded by the flash's cover: clear in the middle,
    /// gathering toward the edges.
    void vignette(const ScreenRect& r, const Vec4& color);

private:
    void triangle(const ShadeVertex& a, const ShadeVertex& b, const ShadeVertex& c);
};

} // namespace tg
