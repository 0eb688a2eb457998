/*
 * Builds each figure as a tree of rigid parts made of cones, ellipsoids and boxes. The constructor
 * picks one of two builders: the quadruped one reads a table of measures per kind, the person's
 * has its numbers written in place. A parent is added before its children and the Quadruped and
 * Biped enums serve as parent indices, so the add calls must keep the enum order. Meshes have
 * their joint at the origin, which lets restPose chain the pivots in one pass and posedMesh merge
 * the parts under model-space transforms given in the same order.
 */
#include "app/render/AnimalModel.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// Sections:
//   shapes        the measures and colours of each kind
//   parts         mesh helpers, quadruped and person builders
//   names         model kinds
//   rest          the parts at their joints

namespace tg {

namespace {

// Part order of the four-legged animals and of the person; the builders add them in this order.
enum Quadruped { kBody, kNeck, kHead, kJaw, kLegFrontLeft, kLegFrontRight, kLegBackLeft, kLegBackRight, kTail };
enum Biped { kTorso, kPersonHead, kArmLeft, kArmRight, kLegLeft, kLegRight, kRifle };

// ---------------------------------------------------------------- shapes

// The skeletons in the scenes are built from the same measures (tools/scenes/skeletons.py):
// change both together, or the parts leave their bones.
struct Shape {
    // Full extents along Z, Y and X: bodyMesh hands them to blob as a size, so half of each lies
    // on either side of the body's joint.
    float length, height, width;  // the body
    float legLength, legRadius;
    float neckLength, neckTilt;   // tilt: degrees forward of upright
    float headLength, headSize;
    float tailLength;
    float walkPeriod, runPeriod;  // seconds of a stride (the clips keep them)
    Vec4 coat, belly, dark, extra;  // extra: antlers or mane
};

// The tables are filled by position, so a field added or moved in Shape shifts the later numbers
// in all four. Kinds without a case get the deer's measures; a person never asks, since the
// constructor sends it to buildPerson.
const Shape& shapeOf(AnimalKind kind) {
    static const Shape deer{1.2f, 0.5f, 0.38f, 0.75f, 0.055f, 0.55f, 30.f, 0.34f, 0.16f, 0.12f, 1.0f, 0.5f,
                            {0.55f, 0.37f, 0.2f, 1}, {0.86f, 0.79f, 0.66f, 1}, {0.14f, 0.1f, 0.08f, 1},
                            {0.8f, 0.72f, 0.55f, 1}};
    static const Shape lion{1.6f, 0.6f, 0.45f, 0.62f, 0.075f, 0.35f, 55.f, 0.36f, 0.26f, 0.8f, 1.1f, 0.5f,
                            {0.78f, 0.6f, 0.34f, 1}, {0.88f, 0.76f, 0.55f, 1}, {0.2f, 0.12f, 0.08f, 1},
                            {0.45f, 0.28f, 0.13f, 1}};
    static const Shape bear{1.6f, 0.8f, 0.7f, 0.5f, 0.11f, 0.3f, 70.f, 0.36f, 0.3f, 0.1f, 1.3f, 0.6f,
                            {0.32f, 0.21f, 0.13f, 1}, {0.38f, 0.26f, 0.16f, 1}, {0.1f, 0.07f, 0.05f, 1},
                            {0.32f, 0.21f, 0.13f, 1}};
    static const Shape wolf{1.1f, 0.4f, 0.3f, 0.55f, 0.058f, 0.3f, 55.f, 0.3f, 0.17f, 0.45f, 0.9f, 0.45f,
                            {0.5f, 0.5f, 0.5f, 1}, {0.78f, 0.76f, 0.72f, 1}, {0.15f, 0.15f, 0.15f, 1},
                            {0.35f, 0.35f, 0.36f, 1}};
    switch (kind) {
    case AnimalKind::Lion: return lion;
    case AnimalKind::Bear: return bear;
    case AnimalKind::Wolf: return wolf;
    default: return deer;
    }
}

// ---------------------------------------------------------------- parts

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.f), p); }
Mat4 at(const Vec3& p, const Vec3& scale) { return glm::scale(at(p), scale); }

/// A round rod from `a` to `b`.
Mesh limb(const Vec3& a, const Vec3& b, float radius, const Vec4& color, float endRadius = -1.f) {
    const Vec3 d = b - a;
    const float length = glm::length(d);
    // A negative end radius means a rod of even thickness. The floor on the length keeps two
    // coinciding ends from dividing by zero here and in the direction below.
    Mesh rod = Mesh::cone(radius, std::max(length, 1e-4f), 6, color, endRadius < 0.f ? radius : endRadius);
    Mesh out;
    // The cone stands on the origin along +Y, so it is turned towards b first and then moved to a.
    out.append(rod, at(a) * glm::toMat4(glm::rotation(Vec3(0, 1, 0), d / std::max(length, 1e-4f))));
    return out;
}

/// An egg shape of full extents `size` centred on `centre`.
Mesh blob(const Vec3& centre, const Vec3& size, const Vec4& color) {
    Mesh out;
    // The sphere has radius 0.5 and so diameter 1, which makes the scale equal to the full
    // extents: a size of 0.5 reaches 0.25 to each side.
    out.append(Mesh::sphere(0.5f, 10, 7, color), at(centre, size));
    return out;
}

Mesh boxAt(const Vec3& centre, const Vec3& size, const Vec4& color) {
    Mesh out;
    out.append(Mesh::box(size, color), at(centre));
    return out;
}

Mesh bodyMesh(AnimalKind kind, const Shape& s) {
    Mesh m = blob({0, 0, 0}, {s.width, s.height, s.length}, s.coat);
    m.append(blob({0, -0.14f * s.height, 0}, {0.84f * s.width, 0.7f * s.height, 0.78f * s.length}, s.belly));
    // Shoulder hump: its top is at 0.25 + 0.3 = 0.55 of the height, while the coat ellipsoid
    // there, a quarter length forward, reaches only about 0.43.
    if (kind == AnimalKind::Bear) m.append(blob({0, 0.25f * s.height, 0.25f * s.length}, {0.75f * s.width, 0.6f * s.height, 0.4f * s.length}, s.coat));
    if (kind == AnimalKind::Lion) m.append(blob({0, 0.05f * s.height, 0.3f * s.length}, {1.05f * s.width, 1.05f * s.height, 0.4f * s.length}, s.extra));
    return m;
}

// The end of the neck relative to its joint; zero tilt points up and 90 degrees points along +Z.
// For the deer, 0.55 at 30 degrees gives (0, 0.476, 0.275). It is also the head's pivot, so the
// neck mesh and the head joint meet whatever the measures.
Vec3 neckTip(const Shape& s) {
    const float tilt = glm::radians(s.neckTilt);
    return Vec3(0, std::cos(tilt), std::sin(tilt)) * s.neckLength;
}

Mesh neckMesh(AnimalKind kind, const Shape& s) {
    // The rod starts a little below and behind the joint, so its base stays sunk in the body when
    // the neck turns.
    Mesh m = limb({0, -0.05f, -0.05f}, neckTip(s), 0.5f * s.headSize, s.coat, 0.4f * s.headSize);
    if (kind == AnimalKind::Lion) m.append(blob(neckTip(s) * 0.55f, Vec3(2.6f * s.headSize), s.extra));
    return m;
}

// Each side is a beam from base to bend, one tine leaving it 40% of the way up, and two more from
// the bend. The offsets are metres in the head's space and do not scale with headSize.
void addAntlers(Mesh& m, const Shape& s) {
    for (float side : {-1.f, 1.f}) {
        const Vec3 base(side * 0.04f, 0.07f, 0.02f), bend(side * 0.15f, 0.27f, -0.06f);
        m.append(limb(base, bend, 0.016f, s.extra, 0.012f));
        m.append(limb(glm::mix(base, bend, 0.4f), glm::mix(base, bend, 0.4f) + Vec3(side * 0.02f, 0.12f, 0.08f), 0.011f, s.extra, 0.006f));
        m.append(limb(bend, Vec3(side * 0.11f, 0.42f, 0.04f), 0.012f, s.extra, 0.006f));
        m.append(limb(bend, Vec3(side * 0.25f, 0.36f, -0.03f), 0.011f, s.extra, 0.006f));
    }
}

Mesh headMesh(AnimalKind kind, const Shape& s) {
    const float h = s.headSize, l = s.headLength;
    // Skull, muzzle and nose overlap along Z so no gap shows between them: they span -0.1 to 0.5,
    // 0.37 to 0.87 and 0.85 to 0.91 of the head length.
    Mesh m = boxAt({0, 0, 0.2f * l}, {0.9f * h, h, 0.6f * l}, s.coat);
    m.append(boxAt({0, -0.15f * h, 0.62f * l}, {0.6f * h, 0.55f * h, 0.5f * l}, s.coat));
    m.append(boxAt({0, -0.05f * h, 0.88f * l}, {0.4f * h, 0.3f * h, 0.06f * l}, s.dark));
    for (float side : {-1.f, 1.f}) {
        // The eye's centre lies just outside the skull's side (0.46 against 0.45 of the head
        // size), so a little over half of it bulges out.
        m.append(blob({side * 0.46f * h, 0.15f * h, 0.32f * l}, Vec3(0.16f * h), s.dark));
        switch (kind) {
        case AnimalKind::Deer:
            m.append(limb({side * 0.3f * h, 0.4f * h, 0.f}, {side * 0.95f * h, 0.85f * h, -0.05f}, 0.035f, s.coat, 0.012f));
            break;
        case AnimalKind::Wolf:
            m.append(limb({side * 0.28f * h, 0.4f * h, 0.f}, {side * 0.38f * h, 1.05f * h, -0.02f}, 0.035f, s.coat, 0.004f));
            break;
        default: m.append(blob({side * 0.4f * h, 0.5f * h, 0.f}, Vec3(0.3f * h), s.coat)); break;
        }
    }
    if (kind == AnimalKind::Deer) addAntlers(m, s);
    // The depth follows headSize, not headLength, which ends the mane about 0.09 m ahead of the
    // joint, short of the eye centres at 0.115 m, so the face stays clear.
    if (kind == AnimalKind::Lion) m.append(blob({0, 0.05f * h, -0.08f * l}, {2.2f * h, 2.2f * h, 0.9f * h}, s.extra));
    return m;
}

Mesh legMesh(AnimalKind kind, const Shape& s) {
    const float r = s.legRadius, l = s.legLength;
    Mesh m;
    // The cone is built upwards from the ground end, so the thin radius is at the foot and the
    // full one at the hip joint. Hoof and paw are both placed with their underside exactly at -l,
    // which buildQuadruped relies on to stand the animal on y = 0.
    m.append(Mesh::cone(0.55f * r, l, 6, s.coat, r), at({0, -l, 0}));
    if (kind == AnimalKind::Deer)
        m.append(boxAt({0, -l + 0.03f, 0.01f}, {1.3f * r, 0.06f, 1.6f * r}, s.dark));
    else
        m.append(blob({0, -l + 0.7f * r, 0.3f * r}, {1.5f * r, 1.4f * r, 2.f * r}, s.coat));
    return m;
}

Mesh tailMesh(AnimalKind kind, const Shape& s) {
    switch (kind) {
    case AnimalKind::Lion: {
        const Vec3 end = glm::normalize(Vec3(0, -0.6f, -0.8f)) * s.tailLength;
        Mesh m = limb({0, 0, 0}, end, 0.025f, s.coat, 0.018f);
        m.append(blob(end, Vec3(0.1f), s.extra));
        return m;
    }
    case AnimalKind::Wolf: {
        const Vec3 dir = glm::normalize(Vec3(0, -0.7f, -0.7f));
        Mesh m;
        // Read right to left: the sphere is stretched along Z, turned to the tail's direction,
        // then moved half its length so that one tip sits on the joint. Scaling after the turn
        // would skew it.
        m.append(Mesh::sphere(0.5f, 8, 6, s.coat),
                 at(dir * (0.5f * s.tailLength)) * glm::toMat4(glm::rotation(Vec3(0, 0, 1), dir)) *
                     glm::scale(Mat4(1.f), Vec3(0.11f, 0.11f, s.tailLength)));
        return m;
    }
    case AnimalKind::Deer: return blob({0, -0.03f, -0.03f}, {0.1f, 0.14f, 0.08f}, s.belly);
    default: return blob({0, 0, -0.02f}, Vec3(0.12f), s.coat);
    }
}

} // namespace

AnimalModel::AnimalModel(AnimalKind kind) : kind_(kind) {
    if (kind == AnimalKind::Person)
        buildPerson();
    else
        buildQuadruped(kind);
}

const AnimalModel& AnimalModel::of(AnimalKind kind) {
    static std::array<std::unique_ptr<AnimalModel>, 5> models;
    // The enum value is the slot, so a new kind needs a larger array. Models are held by pointer
    // and never replaced, so a returned reference stays valid.
    auto& m = models[std::size_t(kind)];
    if (!m) m = std::make_unique<AnimalModel>(kind);
    return *m;
}

// Appends the part and returns its index. The parent must already be in the list, because restPose
// reads the parent's transform before moving on.
int AnimalModel::add(std::string name, std::string bone, int parent, const Vec3& pivot, Mesh mesh) {
    parts_.push_back({std::move(name), std::move(bone), parent, pivot, std::move(mesh)});
    return int(parts_.size()) - 1;
}

void AnimalModel::buildQuadruped(AnimalKind kind) {
    const Shape& s = shapeOf(kind);
    // Puts the soles on the ground: the hips sit 0.3 of the height below the body's centre. For
    // the deer the centre is at 0.75 + 0.15 = 0.9, the hip at 0.75, and the leg of 0.75 ends at 0.
    const float restHeight = s.legLength + 0.3f * s.height;
    add("body", "Hips", -1, {0, restHeight, 0}, bodyMesh(kind, s));
    add("neck", "Neck", kBody, {0, 0.2f * s.height, 0.4f * s.length}, neckMesh(kind, s));
    add("head", "Head", kNeck, neckTip(s), headMesh(kind, s));
    // The hinge is under the back of the skull and the mesh runs forward from it, so turning this
    // part opens the mouth at the front.
    add("jaw", "Jaw", kHead, {0, -0.35f * s.headSize, 0.15f * s.headLength},
        boxAt({0, -0.05f * s.headSize, 0.35f * s.headLength}, {0.5f * s.headSize, 0.18f * s.headSize, 0.6f * s.headLength}, s.belly));
    const Mesh leg = legMesh(kind, s);
    const float hipX = 0.3f * s.width, hipY = -0.3f * s.height, hipZ = 0.36f * s.length;
    add("leg.front.left", "LegFrontLeft", kBody, {-hipX, hipY, hipZ}, leg);
    add("leg.front.right", "LegFrontRight", kBody, {hipX, hipY, hipZ}, leg);
    add("leg.back.left", "LegBackLeft", kBody, {-hipX, hipY, -hipZ}, leg);
    add("leg.back.right", "LegBackRight", kBody, {hipX, hipY, -hipZ}, leg);
    add("tail", "Tail", kBody, {0, 0.15f * s.height, -0.48f * s.length}, tailMesh(kind, s));
}

void AnimalModel::buildPerson() {
    const Vec4 jacket{0.33f, 0.36f, 0.22f, 1}, trousers{0.28f, 0.27f, 0.2f, 1}, skin{0.85f, 0.65f, 0.5f, 1},
        boots{0.12f, 0.1f, 0.08f, 1}, cap{0.25f, 0.28f, 0.17f, 1}, steel{0.14f, 0.14f, 0.15f, 1},
        wood{0.4f, 0.25f, 0.12f, 1};
    // The hips are 0.95 up because the boots end 0.95 below the leg joints: a centre at -0.9 less
    // half of the 0.1 height.
    add("body", "Hips", -1, {0, 0.95f, 0}, boxAt({0, 0.29f, 0}, {0.4f, 0.62f, 0.22f}, jacket));
    Mesh head = blob({0, 0.12f, 0}, {0.2f, 0.24f, 0.22f}, skin);
    head.append(blob({0, 0.2f, 0}, {0.23f, 0.12f, 0.24f}, cap));
    head.append(boxAt({0, 0.17f, 0.12f}, {0.2f, 0.02f, 0.08f}, cap));
    // A short neck across the head's joint; it covers the gap between the torso's top at 0.6 and
    // the joint at 0.62.
    head.append(limb({0, -0.04f, 0}, {0, 0.04f, 0}, 0.05f, skin));
    add("head", "Head", kTorso, {0, 0.62f, 0}, std::move(head));
    Mesh arm = boxAt({0, -0.27f, 0}, {0.11f, 0.56f, 0.12f}, jacket);
    arm.append(blob({0, -0.58f, 0}, Vec3(0.09f), skin));
    add("arm.left", "ArmLeft", kTorso, {-0.25f, 0.55f, 0}, arm);
    add("arm.right", "ArmRight", kTorso, {0.25f, 0.55f, 0}, arm);
    Mesh leg = boxAt({0, -0.45f, 0}, {0.15f, 0.86f, 0.16f}, trousers);
    leg.append(boxAt({0, -0.9f, 0.04f}, {0.14f, 0.1f, 0.26f}, boots));
    add("leg.left", "LegLeft", kTorso, {-0.1f, 0, 0}, leg);
    add("leg.right", "LegRight", kTorso, {0.1f, 0, 0}, std::move(leg));
    Mesh rifle = boxAt({0, -0.02f, -0.22f}, {0.05f, 0.11f, 0.3f}, wood);
    rifle.append(boxAt({0, 0, 0.12f}, {0.05f, 0.07f, 0.4f}, steel));
    rifle.append(limb({0, 0.01f, 0.3f}, {0, 0.01f, 0.8f}, 0.012f, steel));
    rifle.append(limb({0, 0.07f, 0.0f}, {0, 0.07f, 0.28f}, 0.022f, steel));
    // The rifle hangs from the torso, not from an arm, so moving an arm alone does not carry it
    // along. Its barrel points along +Z, the way the person faces.
    add("rifle", "Rifle", kTorso, {0.05f, 0.4f, 0.25f}, std::move(rifle));
}

// ---------------------------------------------------------------- names

bool AnimalModel::kindFromName(std::string_view name, AnimalKind& kind) {
    struct Entry {
        std::string_view name;
        AnimalKind kind;
    };
    static constexpr Entry kNames[] = {{"deer", AnimalKind::Deer},       {"lion", AnimalKind::Lion},
                                       {"bear", AnimalKind::Bear},       {"wolf", AnimalKind::Wolf},
                                       {"person", AnimalKind::Person},   {"shooter", AnimalKind::Person},
                                       {"hunter", AnimalKind::Person},   {"enemy", AnimalKind::Person}};
    // The match is exact and case-sensitive; when nothing matches, kind keeps the caller's value.
    for (const Entry& e : kNames)
        if (e.name == name) {
            kind = e.kind;
            return true;
        }
    return false;
}

int AnimalModel::partIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].name == name) return int(i);
    return -1;
}

// ---------------------------------------------------------------- rest

void AnimalModel::restPose(std::span<Mat4> out) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Mat4 local = glm::translate(Mat4(1.f), parts_[i].pivot);
        // Nothing is turned at rest, so this sums pivots down the chain: the deer's neck is at
        // height 0.9 + 0.1 = 1.0 and its head at about 1.476.
        out[i] = parts_[i].parent < 0 ? local : out[std::size_t(parts_[i].parent)] * local;
    }
}

Mesh AnimalModel::posedMesh(std::span<const Mat4> posed) const {
    Mesh m;
    // The transforms are already in model space, one for each part in part order; parents are not
    // applied again here.
    for (std::size_t i = 0; i < parts_.size(); ++i) m.append(parts_[i].mesh, posed[i]);
    return m;
}

} // namespace tg
