#pragma once
// What a terrain's ground is covered with (on the same object as its Terrain): the colours of
// its short and dry grass, bare earth, rock, sand by the water and snow, and where each one
// lies. Grass turns dry higher up and in patches, rock shows where the ground is steep, earth
// where the grass wears thin, sand along the water line. The renderer makes the ground's
// textures and scatters its grass from it; nothing in the game depends on it.

#include "platform/Component.h"

namespace tg {

class GroundLook : public Component {
public:
    Vec3 grass{0.36f, 0.47f, 0.2f};
    Vec3 dryGrass{0.66f, 0.58f, 0.33f};
    Vec3 earth{0.45f, 0.36f, 0.25f};
    Vec3 rock{0.5f, 0.48f, 0.45f};
    Vec3 sand{0.72f, 0.66f, 0.5f};
    Vec3 snow{0.93f, 0.95f, 0.98f};
    /// Share of the grass that is dry on middle ground, 0..1 (higher ground is drier).
    float dryness = 0.2f;
    /// Share of the ground worn to earth, 0..1.
    float bareness = 0.12f;
    /// Slope (1 minus the normal's upward part) where rock begins to show, and where it is all rock.
    float rockFrom = 0.16f;
    float rockTo = 0.32f;
    /// How thick grass, flowers and bushes grow, 0..2 (1 a meadow).
    float vegetation = 1.f;
    /// Share of the flowers among the grass, 0..1.
    float flowers = 0.3f;
};

} // namespace tg
