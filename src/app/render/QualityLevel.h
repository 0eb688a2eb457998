#pragma once
// The picture's quality levels and what each one pays for. A level is chosen on the command
// line (--quality) or in the menu's settings (stored under "Quality": 0 low, 1 medium, 2 high);
// the renderer reads the knobs below and nothing else about it.
//
// The software rasteriser a phone-like budget is measured on pays for every texture fetch and
// every small triangle, so the levels differ mostly in those: how far shadows and grass reach,
// how many texture layers the ground mixes, and whether edges are smoothed by multisampling.

#include <optional>
#include <string>
#include <string_view>

namespace tg {

enum class Quality { Low = 0, Medium = 1, High = 2 };

struct QualityProfile {
    Quality level = Quality::Medium;
    /// Samples per pixel of the 3D view (0: one); multisampling is the high level's smoothing.
    int msaaSamples = 0;
    /// A smoothing pass over the finished 3D view where there is no multisampling.
    bool edgeFilter = false;
    /// The shadow map's side in texels (0: no shadow map, only the ground's own baked shade),
    /// how far from the eye it reaches, and how many taps soften its edge.
    int shadowMapSize = 1024;
    float shadowDistance = 32.f;
    int shadowTaps = 1;
    /// The shadow map is drawn again every this many frames (sooner when the sun or the eye
    /// moves far).
    int shadowEvery = 2;
    /// Texels per side of the ground's colour map, baked from the terrain at load.
    int groundMapSize = 1024;
    /// The ground's fine detail texture is mixed in within this distance; a second, coarser
    /// detail layer breaks up its repeats where `groundSecondDetail` is on.
    float groundDetailDistance = 50.f;
    bool groundSecondDetail = false;
    /// Grass and flowers grow out to this distance; `grassDensity` scales their count.
    float grassDistance = 40.f;
    float grassDensity = 1.f;
    /// Trees nearer than this are drawn whole; farther ones as flat pictures of themselves.
    float treeDetailDistance = 110.f;
    /// Falling snowflakes around the eye.
    int snowFlakes = 2500;
    /// Ground pieces are drawn coarser once a cell looks smaller than this many pixels.
    float groundCellPixels = 14.f;

    static QualityProfile of(Quality q);
};

/// "low", "medium" or "high" (any case); nothing for anything else.
std::optional<Quality> parseQuality(std::string_view text);
const char* qualityName(Quality q);
/// The stored setting's number as a level; nothing when it is not 0, 1 or 2.
std::optional<Quality> qualityFromStored(int value);

} // namespace tg
