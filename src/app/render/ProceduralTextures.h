#pragma once
// Every picture the world is textured with, painted by code at start from fixed seeds: the
// ground's fine detail, the grass and leaf cards, the flowers and the clouds. Pure CPU, so
// each can be made on a worker thread and checked without a GPU.

#include "app/render/Bitmap.h"

namespace tg {

class ProceduralTextures {
public:
    /// The ground's detail, repeating seamlessly: red the grain of short grass, green clods and
    /// pebbles of bare earth, blue cracks and strata of rock, alpha the fine grain of sand and
    /// snow. Each channel averages about 0.5, so twice it is a brightness that averages 1.
    static Bitmap groundDetail(int size);
    /// A card of grass blades rising from its bottom edge, on a clear background (alpha is
    /// coverage); white to pale green, to be tinted by the ground it grows from. Four kinds
    /// side by side in quarters of the width: short lawn, tall blades, a dry wispy tuft, reeds.
    static Bitmap grassCards(int width, int height);
    /// Cards of wild flowers like grassCards: white, yellow and violet heads on green stems
    /// among a few blades, and a leafy weed, in quarters of the width.
    static Bitmap flowerCards(int width, int height);
    /// grassCards over flowerCards: the vegetation's picture, four cards a row, two rows.
    static Bitmap plantAtlas(int cellWidth, int cellHeight);
    /// A spray of foliage on a clear background: `needles` for conifers, else broad leaves.
    static Bitmap leafCard(int size, bool needles);
    /// Clouds that repeat seamlessly: red is their thickness (0 clear sky).
    static Bitmap clouds(int size);
    /// A picture of tree bark, repeating around and along a trunk (brightness around 0.5).
    static Bitmap bark(int size);

    /// Value noise that repeats every `period` units, in [0, 1].
    static float tiledNoise(float x, float y, int period, unsigned seed);
    /// Sum of `octaves` of tiledNoise, each twice as fine and half as strong, in [0, 1].
    static float tiledFbm(float x, float y, int period, int octaves, unsigned seed);
};

} // namespace tg
