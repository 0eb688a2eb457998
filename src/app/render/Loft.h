#pragma once
// A smooth body lofted through cross-sections: each section is a rounded outline (an ellipse,
// or squarer with a higher exponent) set across a path at its own centre, turned to face the
// way the path goes; neighbouring outlines are joined into one surface with smooth normals,
// and the ends are closed. Rifle stocks, animal bodies, necks, legs and tails are made so.
//
// Angles round a section start at its right side and run over the top: 0 right, a quarter
// turn up, half a turn left, three quarters down.

#include "app/render/Mesh.h"

#include <functional>
#include <span>
#include <vector>

namespace tg {

struct LoftSection {
    Vec3 centre{0, 0, 0};
    float halfWidth = 0.1f;   // across, along the section's right
    float halfHeight = 0.1f;  // along the section's up
    /// 2 is an ellipse; higher is squarer (4 a rounded box).
    float squareness = 2.f;
    /// Which way is up for the outline; only its part across the path counts.
    Vec3 up{0, 1, 0};
    /// Which way the outline faces; zero follows the path (a leg's outlines stay level however
    /// its path bends toward the toes).
    Vec3 facing{0, 0, 0};
};

class Loft {
public:
    /// The colour of a point of the surface: `along` runs 0..1 from the first section to the
    /// last, `angle` (radians) round the section as above.
    using Paint = std::function<Vec4(float along, float angle, const Vec3& position)>;

    /// One surface through `sections` (at least two), `sides` points round each outline,
    /// closed at both ends with a point a little beyond the end sections (`endBulge` of their
    /// size). Sections on top of each other (no path between them) are skipped.
    /// With `sectionOf`, which section (of `sections`, as given) each vertex belongs to; the
    /// ends' domes belong to the end sections.
    static Mesh build(std::span<const LoftSection> sections, int sides, const Paint& paint, float endBulge = 0.5f,
                      std::vector<int>* sectionOf = nullptr);
    /// As build, in one colour.
    static Mesh build(std::span<const LoftSection> sections, int sides, const Vec4& color, float endBulge = 0.5f);

    /// The point of a section's outline at `angle`, with the frame the section faces.
    static Vec3 outline(const LoftSection& s, const Vec3& right, const Vec3& up, float angle);
};

} // namespace tg
