#pragma once
// The air and the colour of a sun's light (on the same object as its SunLight): the sky's
// colours and clouds, the haze that thickens toward the ground and glows toward the sun, and
// the colour grade the picture is finished with (a warm savanna, a cool upland, a blue dusk).
// The renderer reads it; without one, a sun keeps a clear afternoon.

#include "platform/Component.h"

namespace tg {

class Atmosphere : public Component {
public:
    Vec3 zenith{0.2f, 0.42f, 0.78f};
    Vec3 horizon{0.72f, 0.8f, 0.88f};
    /// Share of the sky under cloud, 0..1.
    float clouds = 0.35f;
    /// Haze per metre at `fogBase` (world height); it thins by e every 1 / `fogFalloff` metres up.
    float fogDensity = 0.0012f;
    float fogFalloff = 0.02f;
    float fogBase = 0.f;
    /// How strongly the haze glows with the sun's colour when looking toward the sun, 0..1.
    float sunGlow = 0.6f;
    /// The grade: brightness before the tone curve, then saturation, contrast and a tint.
    float exposure = 1.f;
    float saturation = 1.f;
    float contrast = 1.f;
    Vec3 tint{1.f, 1.f, 1.f};
};

} // namespace tg
