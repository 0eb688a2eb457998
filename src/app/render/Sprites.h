#pragma once
// The interface's pictures, drawn in code when the program starts: the game ships no image
// files. Scenes name sprites ("panel", "button", "lock", "clock", ...) and overlays name
// textures ("hurt"); each name gets a white-and-grey picture that the widget's colour tints.
// Rounded boxes are nine-sliced: their corners keep their size however the box stretches.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first
    /// Pixels at each edge that keep their size when the picture stretches (0: stretch it all).
    int border = 0;

    /// Alpha of pixel (x, y), row 0 at the top.
    std::uint8_t alphaAt(int x, int y) const { return rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3]; }
};

enum class SpriteShape { Plain, Panel, Button, Circle, Clock, Lock, Unlock, Vignette, ScopeMask, Target, SwitchOn, SwitchOff, Ring };

class Sprites {
public:
    /// The shape a sprite or overlay texture name is drawn as. An empty name is a plain
    /// rectangle; a name ending in "_on" or "_off" is a switch in that position; a name the
    /// game does not know is a rounded box, so nothing is invisible.
    static SpriteShape shapeFor(std::string_view name);
    /// The picture of a shape.
    static Picture draw(SpriteShape shape);

    /// The hurt flash's cover at (u, v), each -1..1 across the picture: clear in the middle,
    /// gathering toward the edges and corners. Its colour, in 0..255.
    static float vignetteAlpha(float u, float v);
    static constexpr std::uint8_t kVignetteRed = 190, kVignetteGreen = 14, kVignetteBlue = 8;
    /// The scope mask's cover at `r` from the lens's centre, in halves of the lens's square
    /// (1 reaches its sides): clear inside the window, a soft shade and a dark rim toward its
    /// edge at kLensWindow, black beyond; `pixel` is one screen pixel in the same units.
    static float scopeMaskAlpha(float r, float pixel);
    static constexpr float kLensWindow = 0.93f;
};

} // namespace tg
