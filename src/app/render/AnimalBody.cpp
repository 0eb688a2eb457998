#include "app/render/AnimalBody.h"

#include "app/render/Loft.h"
#include "app/render/RifleModel.h"
#include "app/render/ThermalLook.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// Sections:
//   kinds      each kind's measures, outlines and coat
//   helpers    noise, painting, binding to bones
//   bodies     the four-legged body, the shooter

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------- kinds

/// One outline across the torso: z along the body (share of its length, + toward the head),
/// its middle's height (share of the body's height, from the body's joint), half its width and
/// half its height (shares of the body's width and height).
struct Ring {
    // Half sizes are shares of the full measure, so 0.5 spans the whole width. The deer's ring at
    // z 0.5 sits 0.5 * 1.2 = 0.6 m ahead of the body joint and is 0.25 * 0.38 = 0.095 m to each
    // side.
    float z, y, halfWidth, halfHeight;
};
/// One outline down a leg: t from the hip (0) to the ground (1), its offset forward (share of
/// the leg's length), half its width and half its depth front to back (in leg radii).
struct LegRing {
    // For the deer's front leg, t 0.52 lies 0.52 * 0.75 = 0.39 m below the hip, and a half width
    // of 0.7 is 0.7 * 0.055 = 0.0385 m.
    float t, z, halfWidth, halfDepth;
};
/// One outline along the head from its joint: z (share of the head's length), y, half width
/// and half height (shares of the head's size).
using HeadRing = Ring;

struct Coat {
    // The alpha of these colours never reaches the finished mesh, because warm overwrites it with
    // the part's heat. The deer's rump patch also takes the tail colour.
    Vec4 coat, belly, back, legs, muzzle, tail, extra;  // extra: mane or antlers
    bool rumpPatch = false;   // the deer's white rump
    bool darkSaddle = false;  // the wolf's
};

// The tables in kindOf fill this by position, so a field added or moved here has to be added or
// moved in all four tables.
struct Kind {
    // The measures the skeleton's joints were set from (metres): body, legs, neck, head, tail.
    float length, height, width, legLength, legRadius, neckLength, neckTilt, headLength, headSize, tailLength;
    // Ordered from rump to chest. The paint in torso relies on that: it takes a low `along` for
    // the rump.
    std::vector<Ring> torso;
    // Ordered from the back of the skull to the nose, with z rising. onHead looks for the two
    // neighbours around a z and the paint darkens the far end, so both depend on this order.
    std::vector<HeadRing> head;
    std::vector<LegRing> front, back;
    // The deer's neck is 0.62 * 0.16 = 0.099 m in half thickness at the shoulders and 0.42 * 0.16
    // = 0.067 m at the head, before the narrowing done in neckAndHead.
    float neckBase, neckTop;  // half thickness of the neck at the shoulders and at the head (head sizes)
    float earLength, earWidth; // head sizes
    // Need not have unit length; tail normalises it.
    Vec3 tailDirection;
    float tailRoot, tailEnd;  // radii, metres
    bool tuft = false, bushy = false, mane = false, antlers = false, paws = true;
    Coat colors;
};

// The tables are built once, on the first call, and live to the end of the program, so the
// returned reference stays valid. A kind without a table of its own gets the deer's.
const Kind& kindOf(AnimalKind k) {
    // The row of five flags reads tuft, bushy, mane, antlers, paws. The deer has antlers and, with
    // paws false, gets hooves.
    static const Kind deer{
        1.2f, 0.5f, 0.38f, 0.75f, 0.055f, 0.55f, 30.f, 0.34f, 0.16f, 0.12f,
        {{-0.53f, 0.08f, 0.2f, 0.26f}, {-0.46f, 0.07f, 0.42f, 0.47f}, {-0.34f, 0.04f, 0.5f, 0.55f},
         {-0.16f, 0.06f, 0.48f, 0.47f}, {0.f, 0.f, 0.5f, 0.52f}, {0.16f, -0.03f, 0.5f, 0.58f},
         {0.3f, -0.02f, 0.47f, 0.62f}, {0.42f, 0.1f, 0.37f, 0.52f}, {0.5f, 0.22f, 0.25f, 0.36f}},
        {{-0.12f, 0.06f, 0.34f, 0.4f}, {0.08f, 0.1f, 0.5f, 0.52f}, {0.3f, 0.03f, 0.42f, 0.44f},
         {0.56f, -0.09f, 0.28f, 0.32f}, {0.8f, -0.15f, 0.22f, 0.26f}, {0.96f, -0.17f, 0.19f, 0.21f}},
        {{0.f, 0.f, 1.6f, 2.f}, {0.18f, 0.01f, 1.45f, 1.7f}, {0.38f, 0.02f, 0.95f, 1.15f}, {0.52f, 0.f, 0.7f, 0.85f},
         {0.72f, 0.f, 0.48f, 0.58f}, {0.9f, 0.f, 0.5f, 0.62f}, {0.96f, 0.03f, 0.56f, 0.78f}, {1.f, 0.04f, 0.5f, 0.72f}},
        {{0.f, 0.f, 1.9f, 2.6f}, {0.15f, -0.03f, 1.8f, 2.5f}, {0.32f, -0.1f, 1.1f, 1.4f}, {0.45f, -0.14f, 0.68f, 0.9f},
         {0.62f, -0.1f, 0.48f, 0.58f}, {0.9f, -0.02f, 0.5f, 0.62f}, {0.96f, 0.01f, 0.56f, 0.78f}, {1.f, 0.02f, 0.5f, 0.72f}},
        0.62f, 0.42f, 0.95f, 0.42f, {0, -0.75f, -0.55f}, 0.05f, 0.03f,
        false, false, false, true, false,
        {{0.55f, 0.37f, 0.2f, 1}, {0.88f, 0.82f, 0.7f, 1}, {0.42f, 0.28f, 0.15f, 1}, {0.4f, 0.3f, 0.22f, 1},
         {0.2f, 0.15f, 0.12f, 1}, {0.92f, 0.9f, 0.85f, 1}, {0.8f, 0.72f, 0.55f, 1}, true, false}};
    // Flags set are tuft, mane and paws: the tail colour goes on the tuft and the extra colour on
    // the mane.
    static const Kind lion{
        1.6f, 0.6f, 0.45f, 0.62f, 0.075f, 0.35f, 55.f, 0.36f, 0.26f, 0.8f,
        {{-0.52f, 0.1f, 0.2f, 0.26f}, {-0.45f, 0.08f, 0.42f, 0.46f}, {-0.32f, 0.05f, 0.48f, 0.48f},
         {-0.14f, 0.1f, 0.43f, 0.4f}, {0.05f, 0.03f, 0.48f, 0.5f}, {0.22f, -0.02f, 0.52f, 0.6f},
         {0.36f, 0.02f, 0.5f, 0.62f}, {0.46f, 0.12f, 0.4f, 0.5f}, {0.52f, 0.22f, 0.28f, 0.36f}},
        {{-0.12f, 0.05f, 0.48f, 0.5f}, {0.1f, 0.06f, 0.6f, 0.55f}, {0.35f, 0.f, 0.54f, 0.48f},
         {0.6f, -0.1f, 0.42f, 0.38f}, {0.84f, -0.15f, 0.35f, 0.31f}, {0.96f, -0.15f, 0.3f, 0.27f}},
        {{0.f, 0.f, 1.6f, 1.9f}, {0.2f, 0.02f, 1.45f, 1.6f}, {0.45f, 0.03f, 1.f, 1.1f}, {0.65f, 0.02f, 0.8f, 0.85f},
         {0.88f, 0.f, 0.78f, 0.85f}, {0.95f, 0.06f, 1.f, 1.3f}, {1.f, 0.08f, 0.9f, 1.2f}},
        {{0.f, 0.f, 1.8f, 2.4f}, {0.2f, -0.05f, 1.7f, 2.2f}, {0.4f, -0.12f, 1.f, 1.2f}, {0.55f, -0.15f, 0.75f, 0.85f},
         {0.75f, -0.08f, 0.7f, 0.75f}, {0.93f, 0.f, 0.78f, 0.85f}, {0.97f, 0.06f, 1.f, 1.3f}, {1.f, 0.08f, 0.9f, 1.2f}},
        0.6f, 0.45f, 0.32f, 0.3f, {0, -0.55f, -0.83f}, 0.035f, 0.02f,
        true, false, true, false, true,
        {{0.78f, 0.6f, 0.34f, 1}, {0.9f, 0.8f, 0.6f, 1}, {0.7f, 0.52f, 0.28f, 1}, {0.74f, 0.57f, 0.33f, 1},
         {0.55f, 0.4f, 0.26f, 1}, {0.2f, 0.12f, 0.08f, 1}, {0.45f, 0.28f, 0.13f, 1}, false, false}};
    static const Kind bear{
        1.6f, 0.8f, 0.7f, 0.5f, 0.11f, 0.3f, 70.f, 0.36f, 0.3f, 0.1f,
        {{-0.52f, 0.06f, 0.28f, 0.28f}, {-0.45f, 0.05f, 0.52f, 0.48f}, {-0.3f, 0.03f, 0.6f, 0.54f},
         {-0.1f, 0.f, 0.62f, 0.55f}, {0.1f, 0.02f, 0.61f, 0.56f}, {0.26f, 0.1f, 0.57f, 0.6f},
         {0.38f, 0.12f, 0.5f, 0.56f}, {0.47f, 0.12f, 0.4f, 0.45f}, {0.53f, 0.12f, 0.28f, 0.32f}},
        {{-0.12f, 0.05f, 0.55f, 0.5f}, {0.1f, 0.1f, 0.62f, 0.58f}, {0.35f, 0.02f, 0.5f, 0.45f},
         {0.6f, -0.12f, 0.32f, 0.3f}, {0.84f, -0.15f, 0.26f, 0.24f}, {0.97f, -0.15f, 0.22f, 0.2f}},
        {{0.f, 0.f, 1.3f, 1.5f}, {0.3f, 0.02f, 1.2f, 1.3f}, {0.6f, 0.03f, 1.f, 1.05f}, {0.86f, 0.04f, 0.95f, 1.f},
         {0.94f, 0.12f, 1.15f, 1.5f}, {1.f, 0.14f, 1.05f, 1.4f}},
        {{0.f, 0.f, 1.4f, 1.7f}, {0.25f, -0.04f, 1.3f, 1.5f}, {0.5f, -0.06f, 1.f, 1.05f}, {0.8f, 0.f, 0.95f, 1.f},
         {0.93f, 0.1f, 1.15f, 1.5f}, {1.f, 0.12f, 1.05f, 1.4f}},
        0.65f, 0.55f, 0.28f, 0.28f, {0, -0.3f, -0.95f}, 0.06f, 0.03f,
        false, false, false, false, true,
        {{0.32f, 0.21f, 0.13f, 1}, {0.36f, 0.25f, 0.16f, 1}, {0.26f, 0.17f, 0.1f, 1}, {0.22f, 0.15f, 0.09f, 1},
         {0.5f, 0.38f, 0.26f, 1}, {0.3f, 0.2f, 0.12f, 1}, {0.32f, 0.21f, 0.13f, 1}, false, false}};
    // Flags set are bushy and paws, and the coat ends with darkSaddle, which lays the back colour
    // over the upper flanks.
    static const Kind wolf{
        1.1f, 0.4f, 0.3f, 0.55f, 0.058f, 0.3f, 55.f, 0.3f, 0.17f, 0.45f,
        {{-0.53f, 0.12f, 0.2f, 0.25f}, {-0.46f, 0.1f, 0.42f, 0.42f}, {-0.32f, 0.07f, 0.46f, 0.42f},
         {-0.14f, 0.12f, 0.42f, 0.35f}, {0.06f, 0.02f, 0.47f, 0.5f}, {0.22f, -0.05f, 0.5f, 0.62f},
         {0.36f, 0.f, 0.46f, 0.6f}, {0.46f, 0.12f, 0.36f, 0.48f}, {0.53f, 0.22f, 0.26f, 0.34f}},
        {{-0.12f, 0.05f, 0.45f, 0.45f}, {0.08f, 0.08f, 0.56f, 0.5f}, {0.3f, 0.f, 0.46f, 0.4f},
         {0.56f, -0.12f, 0.28f, 0.26f}, {0.84f, -0.16f, 0.2f, 0.19f}, {1.f, -0.17f, 0.17f, 0.16f}},
        {{0.f, 0.f, 1.6f, 1.9f}, {0.2f, 0.02f, 1.4f, 1.55f}, {0.45f, 0.03f, 0.9f, 1.f}, {0.65f, 0.02f, 0.62f, 0.7f},
         {0.88f, 0.f, 0.62f, 0.7f}, {0.95f, 0.06f, 0.85f, 1.1f}, {1.f, 0.08f, 0.78f, 1.f}},
        {{0.f, 0.f, 1.8f, 2.4f}, {0.2f, -0.05f, 1.7f, 2.2f}, {0.4f, -0.13f, 0.95f, 1.1f}, {0.55f, -0.16f, 0.65f, 0.75f},
         {0.75f, -0.08f, 0.6f, 0.66f}, {0.93f, 0.f, 0.62f, 0.7f}, {0.97f, 0.06f, 0.85f, 1.1f}, {1.f, 0.08f, 0.78f, 1.f}},
        0.65f, 0.45f, 0.75f, 0.36f, {0, -0.7f, -0.7f}, 0.05f, 0.035f,
        false, true, false, false, true,
        {{0.52f, 0.5f, 0.47f, 1}, {0.82f, 0.8f, 0.76f, 1}, {0.3f, 0.29f, 0.28f, 1}, {0.7f, 0.67f, 0.62f, 1},
         {0.78f, 0.76f, 0.72f, 1}, {0.42f, 0.4f, 0.38f, 1}, {0.35f, 0.35f, 0.36f, 1}, false, true}};
    switch (k) {
    case AnimalKind::Lion: return lion;
    case AnimalKind::Bear: return bear;
    case AnimalKind::Wolf: return wolf;
    default: return deer;
    }
}

struct Sides {
    // Sides round a section of each part; `small` serves the jaw, the ears, the eyes and other
    // little pieces.
    int torso, neck, head, leg, tail, small;
};

Sides sidesFor(AnimalBody::Detail d) {
    switch (d) {
    case AnimalBody::Middle: return {12, 10, 10, 7, 6, 6};
    case AnimalBody::Far: return {8, 6, 6, 5, 4, 4};
    case AnimalBody::Distant: return {6, 4, 4, 4, 3, 3};
    default: return {20, 14, 14, 10, 8, 8};
    }
}

// ---------------------------------------------------------------- helpers

float hash3(int x, int y, int z) {
    // Unsigned arithmetic wraps, so negative cells and large products are well defined. The same
    // cell gives the same value every time, which lets neighbouring cells of the noise meet at
    // their shared corners.
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ std::uint32_t(z) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits are scaled so that both 0 and 1 can be reached.
    return float(h & 0xFFFFu) / 65535.f;
}

/// Smooth value noise, 0..1, about one bump per unit.
float noise(const Vec3& p) {
    // floor, not a cast, finds the cell: -0.3 belongs to cell -1 with a remainder of 0.7. A cast
    // alone would give cell 0 and a negative remainder.
    const Vec3 f = glm::floor(p), t = p - f;
    // This curve is flat at 0 and 1, so the noise has no crease where two cells meet.
    const Vec3 s = t * t * (3.f - 2.f * t);
    const int x = int(f.x), y = int(f.y), z = int(f.z);
    auto lerp = [](float a, float b, float u) { return a + (b - a) * u; };
    // The eight corners of the cell are blended along x first, then y, then z.
    const float a = lerp(hash3(x, y, z), hash3(x + 1, y, z), s.x), b = lerp(hash3(x, y + 1, z), hash3(x + 1, y + 1, z), s.x);
    const float c = lerp(hash3(x, y, z + 1), hash3(x + 1, y, z + 1), s.x), d = lerp(hash3(x, y + 1, z + 1), hash3(x + 1, y + 1, z + 1), s.x);
    return lerp(lerp(a, b, s.y), lerp(c, d, s.y), s.z);
}

// The ends may be given in falling order to make a ramp that drops as x grows: from -0.25 to -0.8,
// x = -0.525 gives t = 0.5 and a result of 0.5, and anything above -0.25 gives 0. The ends must
// differ, as their difference is the divisor.
float smoothRamp(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// The result is opaque whatever the inputs' alpha; warm fills in the real alpha later.
Vec4 mixColor(const Vec4& a, const Vec4& b, float t) { return Vec4(glm::mix(Vec3(a), Vec3(b), t), 1.f); }

/// A coat's colour with the fine variation of real hair.
Vec4 mottled(const Vec4& c, const Vec3& p, float amount = 0.1f) {
    // The two weights add up to 1, so n stays within 0 to 1. With an amount of 0.1 the colour is
    // multiplied by 0.9 at the least and 1.1 at the most, then clamped.
    const float n = noise(p * 9.f) * 0.65f + noise(p * 23.f) * 0.35f;
    return Vec4(glm::clamp(Vec3(c) * (1.f - amount + 2.f * amount * n), Vec3(0.f), Vec3(1.f)), 1.f);
}

/// Belly below, back above, the coat between; `angle` runs round a section from its right, over its top.
Vec4 byRegion(const Coat& coat, float angle, const Vec3& p) {
    // The sine is 1 at the top, 0 at the sides and -1 underneath. Underneath the belly colour is
    // full, at the sides the plain coat shows, and on top the back colour covers 80 percent.
    const float up = std::sin(angle);
    Vec4 c = mixColor(coat.coat, coat.belly, smoothRamp(-0.25f, -0.8f, up));
    c = mixColor(c, coat.back, smoothRamp(0.5f, 0.95f, up) * 0.8f);
    return mottled(c, p);
}

// The whole vertex follows one bone; the remaining influences are left at their defaults.
SkinMesh::Binding bone(int b) { return {Influence{b, 1.f}, Influence{}, Influence{}, Influence{}}; }
// towardB must lie within 0 to 1. The weights add up to 1, as 0.4 gives a 0.6 and b 0.4, so a
// vertex is not scaled toward or away from the origin.
SkinMesh::Binding blend(int a, int b, float towardB) {
    return {Influence{a, 1.f - towardB}, Influence{b, towardB}, Influence{}, Influence{}};
}

/// Each vertex's warmth (its alpha) from the part it belongs to.
void warm(Mesh& m, std::string_view part) {
    // Has to run after painting, since the paint functions return an alpha of 1. It covers the
    // whole mesh, so it is given one part's mesh before that is joined to the body.
    const float heat = ThermalLook::regionHeat(part);
    for (Vertex& v : m.vertices) v.color.a = heat;
}

/// Appends a loft, every ring bound by `ringBinding(section)`.
void addLoft(SkinMesh& out, std::span<const LoftSection> sections, int sides, const Loft::Paint& paint, float bulge,
             std::string_view part, const std::function<SkinMesh::Binding(int)>& ringBinding) {
    // Filled by Loft::build with the section each vertex came from, which lets the binding be
    // chosen per ring although append asks per vertex.
    std::vector<int> sectionOf;
    Mesh m = Loft::build(sections, sides, paint, bulge, &sectionOf);
    warm(m, part);
    out.append(m, [&](std::size_t i) { return ringBinding(sectionOf[i]); });
}

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.f), p); }

Mesh ball(const Vec3& centre, const Vec3& size, const Vec4& color, int sides) {
    Mesh out;
    // The sphere is one unit across, so `size` is the full extent on each axis, not a radius. The
    // second count follows the sides but stays at 3 or more: 14 sides give 8, and 4 sides give 3.
    out.append(Mesh::sphere(0.5f, sides, std::max(3, sides / 2 + 1), color), glm::scale(at(centre), size));
    return out;
}

/// The shooter's rifle as a body not close shows it: stock, barrel and scope, a few faces each (in
/// rifle space: the grip at the origin, the muzzle toward +Z).
Mesh roughRifle(const Vec4& wood, int sides) {
    const Vec4 steel{0.14f, 0.14f, 0.15f, 1};
    Mesh m;
    m.append(Mesh::box({0.045f, 0.12f, 0.38f}, wood), at({0, -0.02f, -0.14f}));
    m.append(Mesh::box({0.05f, 0.06f, 0.3f}, steel), at({0, 0.01f, 0.12f}));
    m.append(Mesh::rod({0, 0.02f, 0.27f}, {0, 0.02f, 0.78f}, 0.011f, 0.009f, steel, sides));
    m.append(Mesh::rod({0, 0.09f, -0.06f}, {0, 0.09f, 0.28f}, 0.021f, 0.024f, steel, sides));
    return m;
}

// ---------------------------------------------------------------- bodies

struct Bones {
    // A negative index means the model has no such part. The jaw, legs and tail are tested for it,
    // while the body, neck and head are used without a test by the four-legged body.
    int body = 0, neck = -1, head = -1, jaw = -1, tail = -1;
    std::array<int, 4> legs{-1, -1, -1, -1};  // front left, front right, back left, back right
};

class Builder {
public:
    Builder(const AnimalModel& model, AnimalBody::Detail detail) : model_(model), sides_(sidesFor(detail)), detail_(detail) {
        // Sized first, because rest writes no further than the span it is given.
        rest_.resize(model.parts().size());
        AnimalBody::rest(model, rest_);
        b_.body = model.partIndex("body");
        b_.neck = model.partIndex("neck");
        b_.head = model.partIndex("head");
        b_.jaw = model.partIndex("jaw");
        b_.tail = model.partIndex("tail");
        const char* legs[4] = {"leg.front.left", "leg.front.right", "leg.back.left", "leg.back.right"};
        for (int i = 0; i < 4; ++i) b_.legs[std::size_t(i)] = model.partIndex(legs[i]);
    }

    Vec3 joint(int part) const { return Vec3(rest_[std::size_t(part)][3]); }
    /// Whether this body is seen too small for a glint in the eye, an antler's tines or a ragged mane.
    bool coarse() const { return detail_ == AnimalBody::Far || detail_ == AnimalBody::Distant; }

    /// A loft of the body; the most distant body keeps only every other section (and the
    /// last), a shape a few pixels tall needs no more.
    void loft(std::span<const LoftSection> sections, int sides, const Loft::Paint& paint, float bulge,
              std::string_view part, const std::function<SkinMesh::Binding(int)>& ringBinding) {
        if (detail_ != AnimalBody::Distant || sections.size() < 4) {
            addLoft(out_, sections, sides, paint, bulge, part, ringBinding);
            return;
        }
        std::vector<LoftSection> kept;
        std::vector<int> from;
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (i % 2 == 0 || i + 1 == sections.size()) {
                kept.push_back(sections[i]);
                from.push_back(int(i));
            }
        addLoft(out_, kept, sides, paint, bulge, part, [&](int k) { return ringBinding(from[std::size_t(k)]); });
    }

    SkinMesh quadruped(const Kind& k) {
        torso(k);
        neckAndHead(k);
        for (int i = 0; i < 4; ++i) leg(k, i);
        tail(k);
        // out_ is a member, so without the move it would be copied on return.
        return std::move(out_);
    }

    SkinMesh person();

private:
    void torso(const Kind& k) {
        const Vec3 b = joint(b_.body);
        std::vector<LoftSection> s;
        for (const Ring& r : k.torso)
            s.push_back({b + Vec3(0, r.y * k.height, r.z * k.length), r.halfWidth * k.width, r.halfHeight * k.height, 2.3f,
                         Vec3(0, 1, 0)});
        const Coat& c = k.colors;
        auto paint = [&](float along, float angle, const Vec3& p) {
            Vec4 col = byRegion(c, angle, p);
            if (c.darkSaddle) col = mixColor(col, c.back, smoothRamp(0.35f, 0.8f, std::sin(angle)) * smoothRamp(0.15f, 0.45f, along));
            if (c.rumpPatch) col = mixColor(col, c.tail, smoothRamp(0.14f, 0.02f, along) * smoothRamp(-0.6f, 0.2f, std::sin(angle)));
            return col;
        };
        loft(s, sides_.torso, paint, 0.6f, "body", [&](int) { return bone(b_.body); });
    }

    void neckAndHead(const Kind& k) {
        const Vec3 n = joint(b_.neck), h = joint(b_.head);
        const Vec3 along = glm::normalize(h - n);
        const float hs = k.headSize, hl = k.headLength;
        const Coat& c = k.colors;
        // The neck: from inside the chest up to the head's joint, thick at the shoulders.
        std::vector<LoftSection> neck;
        const Vec3 back(0, 0, -1);
        const int rings = 5;
        for (int i = 0; i <= rings; ++i) {
            const float t = -0.25f + 1.3f * float(i) / float(rings);
            const float r = glm::mix(k.neckBase, k.neckTop, std::clamp(t, 0.f, 1.f)) * hs;
            neck.push_back({n + along * (t * glm::length(h - n)) + Vec3(0, 0, -0.01f), r * 0.85f, r * 1.1f, 2.f, back});
        }
        auto neckPaint = [&](float, float angle, const Vec3& p) {
            // The section's up is the back of the neck: its other side is the throat.
            return byRegion(c, angle, p);
        };
        loft(neck, sides_.neck, neckPaint, 0.3f, "neck", [&](int i) {
            if (i == 0) return bone(b_.body);
            if (i == 1) return blend(b_.body, b_.neck, 0.5f);
            if (i == rings) return blend(b_.neck, b_.head, 0.5f);
            return bone(b_.neck);
        });
        if (k.mane) mane(k, n, h);

        // The head: skull to nose along the head's forward, nose and muzzle dark.
        std::vector<LoftSection> head;
        for (const HeadRing& r : k.head)
            head.push_back({h + Vec3(0, r.y * hs, r.z * hl), r.halfWidth * hs, r.halfHeight * hs, 2.2f, Vec3(0, 1, 0)});
        auto headPaint = [&](float along, float angle, const Vec3& p) {
            // No pale belly under the head: the jaw below it is the chin, and a pale underside
            // shows as a seam along the mouth from the side.
            const float up = std::sin(angle);
            Vec4 col = mottled(mixColor(c.coat, c.back, smoothRamp(0.5f, 0.95f, up) * 0.8f), p);
            col = mixColor(col, c.muzzle, smoothRamp(0.55f, 0.8f, along) * 0.8f);
            col = mixColor(col, Vec4(0.06f, 0.05f, 0.05f, 1), smoothRamp(0.9f, 0.99f, along));  // the nose
            return col;
        };
        loft(head, sides_.head, headPaint, 0.35f, "head", [&](int i) {
            return i == 0 ? blend(b_.neck, b_.head, 0.7f) : bone(b_.head);
        });
        // The lower jaw hangs from its own bone.
        if (b_.jaw >= 0) {
            const Vec3 j = joint(b_.jaw);
            const LoftSection jaw[] = {{j + Vec3(0, 0.f, 0.f), 0.28f * hs, 0.16f * hs, 2.f, Vec3(0, 1, 0)},
                                       {j + Vec3(0, -0.05f * hs, 0.35f * hl), 0.24f * hs, 0.15f * hs, 2.f, Vec3(0, 1, 0)},
                                       {j + Vec3(0, -0.03f * hs, 0.68f * hl), 0.16f * hs, 0.1f * hs, 2.f, Vec3(0, 1, 0)}};
            // Coat on its sides as on the head's, so the mouth shows no pale seam from the side;
            // only the chin beneath is pale, and the front darkens with the muzzle.
            auto jawPaint = [&](float along, float angle, const Vec3& p) {
                Vec4 col = mixColor(c.coat, c.belly, smoothRamp(-0.55f, -0.95f, std::sin(angle)));
                col = mixColor(col, c.muzzle, smoothRamp(0.3f, 0.9f, along) * 0.7f);
                return mottled(col, p);
            };
            loft(jaw, sides_.small, jawPaint, 0.3f, "jaw", [&](int) { return bone(b_.jaw); });
        }
        eyesAndEars(k, h);
        if (k.antlers) antlers(k, h);
    }

    /// Where a head ring's outline is at `angle`, for placing eyes and ears on it.
    Vec3 onHead(const Kind& k, const Vec3& h, float z, float angle) const {
        // The first and last rings are the fallback when no pair encloses z. The clamp then picks
        // the nearer one's size: t becomes 0 before the first ring and 1 past the last.
        const HeadRing* a = &k.head.front();
        const HeadRing* b = &k.head.back();
        for (std::size_t i = 0; i + 1 < k.head.size(); ++i)
            if (k.head[i].z <= z && k.head[i + 1].z >= z) a = &k.head[i], b = &k.head[i + 1];
        // At z = 0.34 on the deer the neighbours are 0.3 and 0.56, so t = 0.04 / 0.26, about 0.15.
        // The small minimum avoids a division by zero for rings at the same z.
        const float t = std::clamp((z - a->z) / std::max(b->z - a->z, 1e-4f), 0.f, 1.f);
        LoftSection s{h + Vec3(0, glm::mix(a->y, b->y, t) * k.headSize, z * k.headLength),
                      glm::mix(a->halfWidth, b->halfWidth, t) * k.headSize, glm::mix(a->halfHeight, b->halfHeight, t) * k.headSize,
                      2.2f, Vec3(0, 1, 0)};
        // Angle 0 points to +x and a quarter turn points up. The section above uses the same 2.2
        // and up direction as the head's own rings; change them together or the eyes and ears
        // leave the surface.
        return Loft::outline(s, Vec3(1, 0, 0), Vec3(0, 1, 0), angle);
    }

    void eyesAndEars(const Kind& k, const Vec3& h) {
        const float hs = k.headSize;
        const int sides = sides_.small;
        for (float side : {-1.f, 1.f}) {
            // Eyes a little forward of the skull's widest, set into its side, with a glint.
            const float a = side > 0 ? 0.45f : kPi - 0.45f;
            const Vec3 eye = onHead(k, h, 0.34f, a) - Vec3(side * 0.015f * hs, 0, 0);
            // A body a few pixels tall shows no eye at all.
            if (detail_ != AnimalBody::Distant) {
                Mesh e = ball(eye, Vec3(0.17f * hs), {0.03f, 0.02f, 0.02f, 1}, sides);
                if (!coarse())
                    e.append(ball(eye + Vec3(side * 0.06f * hs, 0.04f * hs, 0.05f * hs), Vec3(0.05f * hs), {0.9f, 0.9f, 0.88f, 1}, 4));
                warm(e, "head");
                out_.append(e, bone(b_.head));
            }
            // Ears near the back of the skull, up and out.
            const Vec3 root = onHead(k, h, 0.02f, side > 0 ? 1.05f : kPi - 1.05f);
            const Vec3 dir = glm::normalize(Vec3(side * (k.earWidth > 0.35f ? 0.55f : 0.35f), 0.9f, -0.15f));
            const float len = k.earLength * hs, wide = k.earWidth * hs;
            const Vec3 facing(0, 0, 1);
            const LoftSection ear[] = {{root - dir * (0.1f * len), wide * 0.5f, wide * 0.16f, 2.f, facing},
                                       {root + dir * (0.35f * len), wide * 0.55f, wide * 0.14f, 2.f, facing},
                                       {root + dir * (0.8f * len), wide * 0.28f, wide * 0.1f, 2.f, facing},
                                       {root + dir * len, wide * 0.04f, wide * 0.05f, 2.f, facing}};
            loft(ear, sides_.small, [&](float, float, const Vec3& p) { return mottled(k.colors.coat, p); }, 0.2f,
                    "ear", [&](int) { return bone(b_.head); });
        }
    }

    void antlers(const Kind& k, const Vec3& h) {
        const Vec4 c = k.colors.extra;
        const int sides = std::max(4, sides_.small - 2);
        Mesh m;
        for (float side : {-1.f, 1.f}) {
            const Vec3 base = h + Vec3(side * 0.04f, 0.07f, 0.02f), bend = h + Vec3(side * 0.15f, 0.27f, -0.06f);
            const Vec3 top = h + Vec3(side * 0.11f, 0.44f, 0.04f), out = h + Vec3(side * 0.27f, 0.37f, -0.04f);
            m.append(Mesh::rod(base, bend, 0.018f, 0.013f, c, sides));
            m.append(Mesh::rod(bend, top, 0.013f, 0.005f, c, sides));
            m.append(Mesh::rod(bend, out, 0.012f, 0.005f, c, sides));
            if (coarse()) continue;
            const Vec3 brow = glm::mix(base, bend, 0.35f);
            m.append(Mesh::rod(brow, brow + Vec3(side * 0.02f, 0.08f, 0.1f), 0.011f, 0.004f, c, sides));
            const Vec3 mid = glm::mix(bend, top, 0.5f);
            m.append(Mesh::rod(mid, mid + Vec3(side * 0.06f, 0.08f, 0.05f), 0.009f, 0.004f, c, sides));
        }
        warm(m, "antlers");
        out_.append(m, bone(b_.head));
    }

    void mane(const Kind& k, const Vec3& n, const Vec3& h) {
        // A shaggy ruff round the neck and the back of the head, dark and ragged at its edge.
        const Vec3 along = glm::normalize(h - n);
        const float hs = k.headSize;
        std::vector<LoftSection> s;
        const float reach[] = {-0.1f, 0.25f, 0.6f, 0.95f, 1.25f};
        const float size[] = {0.95f, 1.3f, 1.45f, 1.35f, 0.85f};
        for (int i = 0; i < 5; ++i)
            s.push_back({n + along * (reach[i] * glm::length(h - n)) + Vec3(0, 0.06f * hs, -0.05f * hs), size[i] * hs,
                         size[i] * hs * 1.08f, 2.f, Vec3(0, 0, -1)});
        std::vector<int> sectionOf;
        Mesh m = Loft::build(s, sides_.neck + 4, [&](float, float, const Vec3& p) { return mottled(k.colors.extra, p, 0.22f); },
                             0.4f, &sectionOf);
        if (!coarse())
            for (Vertex& v : m.vertices) v.position += v.normal * ((noise(v.position * 26.f) - 0.5f) * 0.09f);
        warm(m, "neck");
        out_.append(m, [&](std::size_t i) {
            const int sec = sectionOf[i];
            return sec == 0 ? blend(b_.body, b_.neck, 0.5f) : sec >= 4 ? blend(b_.neck, b_.head, 0.6f) : bone(b_.neck);
        });
    }

    void leg(const Kind& k, int which) {
        const int b = b_.legs[std::size_t(which)];
        if (b < 0) return;
        const Vec3 hip = joint(b);
        const bool front = which < 2;
        const auto& rings = front ? k.front : k.back;
        std::vector<LoftSection> s;
        constexpr float kSole = 0.25f;  // the sole's dome, a share of the last ring's size
        for (const LegRing& r : rings) {
            LoftSection ring{hip + Vec3(0, -r.t * k.legLength, r.z * k.legLength), r.halfWidth * k.legRadius,
                             r.halfDepth * k.legRadius, 2.f, Vec3(0, 0, 1), Vec3(0, -1, 0)};
            // The last ring stands high enough that the sole's dome just meets the ground.
            if (&r == &rings.back()) ring.centre.y += kSole * std::min(ring.halfWidth, ring.halfHeight);
            s.push_back(ring);
        }
        const Coat& c = k.colors;
        auto paint = [&](float along, float angle, const Vec3& p) {
            Vec4 col = mixColor(byRegion(c, angle, p), c.legs, smoothRamp(0.35f, 0.7f, along));
            if (!k.paws) col = mixColor(col, Vec4(0.08f, 0.06f, 0.05f, 1), smoothRamp(0.93f, 0.96f, along));  // hooves
            return col;
        };
        loft(s, sides_.leg, paint, kSole, front ? "leg.front" : "leg.back",
                [&](int i) { return i == 0 ? blend(b, b_.body, 0.4f) : bone(b); });
    }

    void tail(const Kind& k) {
        if (b_.tail < 0) return;
        const Vec3 root = joint(b_.tail);
        const Vec3 dir = glm::normalize(k.tailDirection);
        std::vector<LoftSection> s;
        const int rings = 6;
        for (int i = 0; i <= rings; ++i) {
            const float t = float(i) / float(rings);
            // Long tails hang, then lift a little at the end.
            const float droop = k.tailLength > 0.3f ? (0.35f * t * t - 0.12f * t * t * t) * k.tailLength : 0.f;
            const Vec3 p = root + dir * (t * k.tailLength) + Vec3(0, -droop, 0);
            float r = glm::mix(k.tailRoot, k.tailEnd, t);
            if (k.bushy) r *= 1.f + 1.6f * std::sin(kPi * std::min(t * 1.1f, 1.f));
            if (k.tuft && t > 0.8f) r *= 1.f + 2.2f * smoothRamp(0.8f, 0.95f, t);
            s.push_back({p, r * (k.bushy ? 0.9f : 1.f), r, 2.f, Vec3(0, 1, 0)});
        }
        const Coat& c = k.colors;
        auto paint = [&](float along, float angle, const Vec3& p) {
            Vec4 col = byRegion(c, angle, p);
            if (k.tuft) col = mixColor(col, c.tail, smoothRamp(0.78f, 0.86f, along));
            else col = mixColor(col, c.tail, k.bushy ? smoothRamp(0.7f, 0.95f, along) : smoothRamp(0.f, -0.9f, std::sin(angle)));
            return col;
        };
        loft(s, sides_.tail, paint, 0.5f, "tail", [&](int i) { return i == 0 ? blend(b_.body, b_.tail, 0.5f) : bone(b_.tail); });
    }

    // Held by reference, so the model has to outlive the builder.
    const AnimalModel& model_;
    Sides sides_;
    AnimalBody::Detail detail_;
    std::vector<Mat4> rest_;
    Bones b_;
    SkinMesh out_;
};

SkinMesh Builder::person() {
    const int torso = model_.partIndex("body"), head = model_.partIndex("head");
    const int arms[2] = {model_.partIndex("arm.left"), model_.partIndex("arm.right")};
    const int legs[2] = {model_.partIndex("leg.left"), model_.partIndex("leg.right")};
    const int rifle = model_.partIndex("rifle");
    const Vec4 jacket{0.33f, 0.36f, 0.22f, 1}, trousers{0.28f, 0.27f, 0.2f, 1}, skin{0.8f, 0.6f, 0.46f, 1},
        boots{0.12f, 0.1f, 0.08f, 1}, cap{0.25f, 0.28f, 0.17f, 1}, belt{0.16f, 0.13f, 0.09f, 1};
    const Vec3 t = joint(torso);
    const Vec3 forward(0, 0, 1);
    auto ring = [&](const Vec3& c, float w, float d) { return LoftSection{c, w, d, 2.4f, forward}; };
    // The body from the hips to the shoulders; a belt at the waist.
    const LoftSection body[] = {ring(t + Vec3(0, -0.04f, 0), 0.17f, 0.11f), ring(t + Vec3(0, 0.12f, 0), 0.165f, 0.105f),
                                ring(t + Vec3(0, 0.3f, 0.005f), 0.175f, 0.11f), ring(t + Vec3(0, 0.47f, 0.01f), 0.205f, 0.125f),
                                ring(t + Vec3(0, 0.58f, 0.f), 0.21f, 0.11f), ring(t + Vec3(0, 0.65f, 0.f), 0.07f, 0.065f)};
    loft(body, sides_.torso, [&](float, float, const Vec3& p) {
        const float y = p.y - t.y;
        return mottled(std::abs(y - 0.02f) < 0.03f ? belt : jacket, p, 0.06f);
    }, 0.2f, "body", [&](int) { return bone(torso); });
    // The head under a cap, with eyes.
    if (head >= 0) {
        const Vec3 h = joint(head);
        Mesh m = ball(h + Vec3(0, 0.12f, 0.01f), {0.19f, 0.24f, 0.21f}, skin, sides_.head);
        m.append(ball(h + Vec3(0, 0.2f, 0), {0.215f, 0.12f, 0.225f}, cap, sides_.head));
        m.append(ball(h + Vec3(0, 0.195f, 0.1f), {0.19f, 0.025f, 0.12f}, cap, sides_.small));
        m.append(Mesh::rod(h + Vec3(0, -0.05f, 0), h + Vec3(0, 0.04f, 0), 0.055f, 0.05f, skin, sides_.small));
        for (float side : {-1.f, 1.f}) m.append(ball(h + Vec3(side * 0.04f, 0.13f, 0.1f), Vec3(0.022f), {0.05f, 0.04f, 0.03f, 1}, 4));
        warm(m, "head");
        out_.append(m, bone(head));
    }
    // Arms and legs, each one bone: sleeve to a bare hand, trouser leg to a boot.
    for (int i = 0; i < 2; ++i) {
        if (arms[i] >= 0) {
            const Vec3 s = joint(arms[i]);
            const LoftSection arm[] = {ring(s + Vec3(0, 0.03f, 0), 0.06f, 0.065f), ring(s + Vec3(0, -0.25f, 0), 0.05f, 0.052f),
                                       ring(s + Vec3(0, -0.32f, 0.01f), 0.046f, 0.048f), ring(s + Vec3(0, -0.52f, 0.01f), 0.038f, 0.04f)};
            loft(arm, sides_.leg, [&](float, float, const Vec3& p) { return mottled(jacket, p, 0.06f); }, 0.3f, "arm",
                    [&](int k) { return k == 0 ? blend(arms[i], torso, 0.35f) : bone(arms[i]); });
            Mesh hand = ball(s + Vec3(0, -0.58f, 0.01f), {0.08f, 0.1f, 0.09f}, skin, sides_.small);
            warm(hand, "arm");
            out_.append(hand, bone(arms[i]));
        }
        if (legs[i] >= 0) {
            const Vec3 hp = joint(legs[i]);
            const LoftSection leg[] = {ring(hp + Vec3(0, 0.02f, 0), 0.085f, 0.09f), ring(hp + Vec3(0, -0.2f, 0.005f), 0.078f, 0.085f),
                                       ring(hp + Vec3(0, -0.45f, 0.01f), 0.062f, 0.066f), ring(hp + Vec3(0, -0.78f, 0.f), 0.052f, 0.056f),
                                       ring(hp + Vec3(0, -0.86f, 0.02f), 0.058f, 0.075f), ring(hp + Vec3(0, -0.94f, 0.05f), 0.06f, 0.12f)};
            loft(leg, sides_.leg, [&](float along, float, const Vec3& p) {
                return mottled(along > 0.82f ? boots : trousers, p, 0.06f);
            }, 0.2f, "leg", [&](int k) { return k == 0 ? blend(legs[i], torso, 0.4f) : bone(legs[i]); });
        }
    }
    // The shooter's rifle, the hunter's own kind.
    if (rifle >= 0) {
        Mesh r;
        const Vec4 wood{0.4f, 0.25f, 0.12f, 1};
        const Mat4 held = at(joint(rifle)) * glm::scale(Mat4(1.f), Vec3(0.95f));
        if (detail_ != AnimalBody::Near) r.append(roughRifle(wood, sides_.small), held);
        else r.append(RifleModel::merged(1, wood), held);
        warm(r, "rifle");
        out_.append(r, bone(rifle));
    }
    return std::move(out_);
}

} // namespace

// Adds up the pivots from the root outward. Parents have to come before their children in parts(),
// because a child reads its parent's finished entry in `out`. When `out` is shorter than the list,
// the rest of the parts are left out.
void AnimalBody::rest(const AnimalModel& model, std::span<Mat4> out) {
    const auto& parts = model.parts();
    for (std::size_t i = 0; i < parts.size() && i < out.size(); ++i) {
        const Mat4 local = glm::translate(Mat4(1.f), parts[i].pivot);
        out[i] = parts[i].parent < 0 ? local : out[std::size_t(parts[i].parent)] * local;
    }
}

void AnimalBody::skinning(const AnimalModel& model, std::span<const Mat4> posed, std::span<Mat4> out) {
    // Rest transforms are pure moves: their inverse is the move back.
    std::array<Mat4, SkinMesh::kMaxBones> rests;
    // Held to the smallest of the four sizes, so entries of `out` past the model's parts, the pose
    // or kMaxBones keep what they had.
    const std::size_t n = std::min({model.parts().size(), posed.size(), out.size(), rests.size()});
    rest(model, std::span<Mat4>(rests.data(), n));
    // Takes a vertex from model space into its joint's own space, then to where the pose puts that
    // joint. A pose equal to the rest gives the identity and leaves the mesh as built. This holds
    // only while rest gives the same joints the Builder used.
    for (std::size_t i = 0; i < n; ++i) out[i] = posed[i] * glm::translate(Mat4(1.f), -Vec3(rests[i][3]));
}

// Makes a fresh mesh at each call; of is the one that keeps them.
SkinMesh AnimalBody::build(AnimalKind kind, Detail detail) {
    Builder b(AnimalModel::of(kind), detail);
    if (kind == AnimalKind::Person) return b.person();
    return b.quadruped(kindOf(kind));
}

const SkinMesh& AnimalBody::of(AnimalKind kind, Detail detail) {
    // Indexed by the enum values, so a kind numbered 5 or more needs a larger array here. A mesh
    // is built the first time its pair of kind and detail is asked for, and the returned reference
    // stays valid because entries are never replaced.
    static std::array<std::array<std::unique_ptr<SkinMesh>, kDetails>, 5> made;
    auto& m = made[std::size_t(kind)][std::size_t(detail)];
    if (!m) m = std::make_unique<SkinMesh>(build(kind, detail));
    return *m;
}

AnimalBody::Detail AnimalBody::detailFor(float pixelsTall) {
    // The software rasteriser pays for every triangle however small: a far body has few.
    if (pixelsTall > 140.f) return Near;
    if (pixelsTall > 70.f) return Middle;
    if (pixelsTall > 30.f) return Far;
    return Distant;
}

} // namespace tg
