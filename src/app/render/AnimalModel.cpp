#include "app/render/AnimalModel.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>

// Sections:
//   shapes        the measures and colours of each kind
//   parts         mesh helpers, quadruped and person builders
//   names         model kinds and clip names
//   motions       joint angles of each motion, for four legs and for two
//   posing        feet on the ground, blending, composing the transforms

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.f * kPi;

// Part order of the four-legged animals and of the person; the builders add them in this order.
enum Quadruped { kBody, kNeck, kHead, kJaw, kLegFrontLeft, kLegFrontRight, kLegBackLeft, kLegBackRight, kTail };
enum Biped { kTorso, kPersonHead, kArmLeft, kArmRight, kLegLeft, kLegRight, kRifle };

// ---------------------------------------------------------------- shapes

struct Shape {
    float length, height, width;  // the body
    float legLength, legRadius;
    float neckLength, neckTilt;   // tilt: degrees forward of upright
    float headLength, headSize;
    float tailLength;
    float walkPeriod, runPeriod;
    Vec4 coat, belly, dark, extra;  // extra: antlers or mane
};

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
    Mesh rod = Mesh::cone(radius, std::max(length, 1e-4f), 6, color, endRadius < 0.f ? radius : endRadius);
    Mesh out;
    out.append(rod, at(a) * glm::toMat4(glm::rotation(Vec3(0, 1, 0), d / std::max(length, 1e-4f))));
    return out;
}

/// An egg shape of full extents `size` centred on `centre`.
Mesh blob(const Vec3& centre, const Vec3& size, const Vec4& color) {
    Mesh out;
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
    if (kind == AnimalKind::Bear) m.append(blob({0, 0.25f * s.height, 0.25f * s.length}, {0.75f * s.width, 0.6f * s.height, 0.4f * s.length}, s.coat));
    if (kind == AnimalKind::Lion) m.append(blob({0, 0.05f * s.height, 0.3f * s.length}, {1.05f * s.width, 1.05f * s.height, 0.4f * s.length}, s.extra));
    return m;
}

Vec3 neckTip(const Shape& s) {
    const float tilt = glm::radians(s.neckTilt);
    return Vec3(0, std::cos(tilt), std::sin(tilt)) * s.neckLength;
}

Mesh neckMesh(AnimalKind kind, const Shape& s) {
    Mesh m = limb({0, -0.05f, -0.05f}, neckTip(s), 0.5f * s.headSize, s.coat, 0.4f * s.headSize);
    if (kind == AnimalKind::Lion) m.append(blob(neckTip(s) * 0.55f, Vec3(2.6f * s.headSize), s.extra));
    return m;
}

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
    Mesh m = boxAt({0, 0, 0.2f * l}, {0.9f * h, h, 0.6f * l}, s.coat);
    m.append(boxAt({0, -0.15f * h, 0.62f * l}, {0.6f * h, 0.55f * h, 0.5f * l}, s.coat));
    m.append(boxAt({0, -0.05f * h, 0.88f * l}, {0.4f * h, 0.3f * h, 0.06f * l}, s.dark));
    for (float side : {-1.f, 1.f}) {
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
    if (kind == AnimalKind::Lion) m.append(blob({0, 0.05f * h, -0.08f * l}, {2.2f * h, 2.2f * h, 0.9f * h}, s.extra));
    return m;
}

Mesh legMesh(AnimalKind kind, const Shape& s) {
    const float r = s.legRadius, l = s.legLength;
    Mesh m;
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
    findSoles();
}

void AnimalModel::findSoles() {
    // The points of each leg that can touch the ground: those near the bottom of the leg at
    // rest. A swung leg lands on the toe or the heel, so one point per leg would not do.
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].name.rfind("leg", 0) != 0) continue;
        const float bottom = parts_[i].mesh.bounds().min.y;
        for (const Vertex& v : parts_[i].mesh.vertices) {
            if (v.position.y > bottom + 0.03f) continue;
            const bool known = std::any_of(soles_.begin(), soles_.end(), [&](const Sole& s) {
                return s.part == int(i) && glm::length(s.point - v.position) < 0.01f;
            });
            if (!known) soles_.push_back({int(i), v.position});
        }
    }
}

const AnimalModel& AnimalModel::of(AnimalKind kind) {
    static std::array<std::unique_ptr<AnimalModel>, 5> models;
    auto& m = models[std::size_t(kind)];
    if (!m) m = std::make_unique<AnimalModel>(kind);
    return *m;
}

int AnimalModel::add(std::string name, int parent, const Vec3& pivot, Mesh mesh) {
    parts_.push_back({std::move(name), parent, pivot, std::move(mesh)});
    return int(parts_.size()) - 1;
}

void AnimalModel::buildQuadruped(AnimalKind kind) {
    const Shape& s = shapeOf(kind);
    build_.legLength = s.legLength;
    build_.bodyLength = s.length;
    build_.halfWidth = 0.5f * s.width;
    build_.restHeight = s.legLength + 0.3f * s.height;
    build_.walkPeriod = s.walkPeriod;
    build_.runPeriod = s.runPeriod;
    build_.grazes = kind == AnimalKind::Deer;
    build_.rears = kind == AnimalKind::Bear;
    add("body", -1, {0, build_.restHeight, 0}, bodyMesh(kind, s));
    add("neck", kBody, {0, 0.2f * s.height, 0.4f * s.length}, neckMesh(kind, s));
    add("head", kNeck, neckTip(s), headMesh(kind, s));
    add("jaw", kHead, {0, -0.35f * s.headSize, 0.15f * s.headLength},
        boxAt({0, -0.05f * s.headSize, 0.35f * s.headLength}, {0.5f * s.headSize, 0.18f * s.headSize, 0.6f * s.headLength}, s.belly));
    const Mesh leg = legMesh(kind, s);
    const float hipX = 0.3f * s.width, hipY = -0.3f * s.height, hipZ = 0.36f * s.length;
    add("leg.front.left", kBody, {-hipX, hipY, hipZ}, leg);
    add("leg.front.right", kBody, {hipX, hipY, hipZ}, leg);
    add("leg.back.left", kBody, {-hipX, hipY, -hipZ}, leg);
    add("leg.back.right", kBody, {hipX, hipY, -hipZ}, leg);
    add("tail", kBody, {0, 0.15f * s.height, -0.48f * s.length}, tailMesh(kind, s));
    settleDeathPose();
}

void AnimalModel::settleDeathPose() {
    // Lying on its side, the head sinks toward the grass as far as antlers, mane and muzzle
    // let it: the largest neck turn that keeps the head out of the ground.
    std::array<Mat4, kMaxParts> posed;
    for (float roll = 40.f; roll >= -45.f; roll -= 1.f) {
        build_.deathNeckRoll = roll;
        pose(Motion::Death, 10.f, posed);
        float lowest = 1e9f;
        for (int part : {kNeck, kHead, kJaw})
            for (const Vertex& v : parts_[std::size_t(part)].mesh.vertices)
                lowest = std::min(lowest, (posed[std::size_t(part)] * Vec4(v.position, 1.f)).y);
        if (lowest >= -0.02f) return;
    }
}

void AnimalModel::buildPerson() {
    const Vec4 jacket{0.33f, 0.36f, 0.22f, 1}, trousers{0.28f, 0.27f, 0.2f, 1}, skin{0.85f, 0.65f, 0.5f, 1},
        boots{0.12f, 0.1f, 0.08f, 1}, cap{0.25f, 0.28f, 0.17f, 1}, steel{0.14f, 0.14f, 0.15f, 1},
        wood{0.4f, 0.25f, 0.12f, 1};
    build_.legLength = 0.95f;
    build_.bodyLength = 0.3f;
    build_.halfWidth = 0.2f;
    build_.restHeight = 0.95f;
    build_.walkPeriod = 1.0f;
    build_.runPeriod = 0.6f;
    add("body", -1, {0, 0.95f, 0}, boxAt({0, 0.29f, 0}, {0.4f, 0.62f, 0.22f}, jacket));
    Mesh head = blob({0, 0.12f, 0}, {0.2f, 0.24f, 0.22f}, skin);
    head.append(blob({0, 0.2f, 0}, {0.23f, 0.12f, 0.24f}, cap));
    head.append(boxAt({0, 0.17f, 0.12f}, {0.2f, 0.02f, 0.08f}, cap));
    head.append(limb({0, -0.04f, 0}, {0, 0.04f, 0}, 0.05f, skin));
    add("head", kTorso, {0, 0.62f, 0}, std::move(head));
    Mesh arm = boxAt({0, -0.27f, 0}, {0.11f, 0.56f, 0.12f}, jacket);
    arm.append(blob({0, -0.58f, 0}, Vec3(0.09f), skin));
    add("arm.left", kTorso, {-0.25f, 0.55f, 0}, arm);
    add("arm.right", kTorso, {0.25f, 0.55f, 0}, arm);
    Mesh leg = boxAt({0, -0.45f, 0}, {0.15f, 0.86f, 0.16f}, trousers);
    leg.append(boxAt({0, -0.9f, 0.04f}, {0.14f, 0.1f, 0.26f}, boots));
    add("leg.left", kTorso, {-0.1f, 0, 0}, leg);
    add("leg.right", kTorso, {0.1f, 0, 0}, std::move(leg));
    Mesh rifle = boxAt({0, -0.02f, -0.22f}, {0.05f, 0.11f, 0.3f}, wood);
    rifle.append(boxAt({0, 0, 0.12f}, {0.05f, 0.07f, 0.4f}, steel));
    rifle.append(limb({0, 0.01f, 0.3f}, {0, 0.01f, 0.8f}, 0.012f, steel));
    rifle.append(limb({0, 0.07f, 0.0f}, {0, 0.07f, 0.28f}, 0.022f, steel));
    add("rifle", kTorso, {0.05f, 0.4f, 0.25f}, std::move(rifle));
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
    for (const Entry& e : kNames)
        if (e.name == name) {
            kind = e.kind;
            return true;
        }
    return false;
}

AnimalModel::Motion AnimalModel::motionFor(AnimalKind kind, std::string_view clipName) {
    std::string lower(clipName);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return lower.find(w) != std::string::npos; });
    };
    if (has({"death", "die", "dead"})) return Motion::Death;
    // A shooter's aim clip raises the rifle; an animal's (the default walk clip name) walks.
    if (has({"attack", "bite", "hit", "shoot", "fire"}) || (kind == AnimalKind::Person && has({"aim"})))
        return Motion::Attack;
    if (has({"roar", "howl", "growl", "call"})) return Motion::Roar;
    if (has({"run"})) return Motion::Run;
    if (has({"walk", "aim", "move", "trot"})) return Motion::Walk;
    return Motion::Idle;
}

int AnimalModel::partIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].name == name) return int(i);
    return -1;
}

float AnimalModel::stridePeriod(Motion motion) const {
    return motion == Motion::Run ? build_.runPeriod : build_.walkPeriod;
}

// ---------------------------------------------------------------- motions

namespace {

float smoothstep(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}

/// 0 -> 1 -> 0 once per `period`, smooth at both ends.
float pulse(float time, float period) {
    const float s = std::sin(kPi * std::fmod(std::max(time, 0.f), period) / period);
    return s * s;
}

} // namespace

void AnimalModel::quadrupedJoints(Motion motion, float t, std::span<Joint> j) const {
    const Build& b = build_;
    const int legs[4] = {kLegFrontLeft, kLegFrontRight, kLegBackLeft, kLegBackRight};
    switch (motion) {
    case Motion::Walk:
    case Motion::Run: {
        const bool run = motion == Motion::Run;
        const float p = kTau * t / stridePeriod(motion);
        const float swing = run ? 36.f : 22.f;
        // A walk moves diagonal pairs together; a gallop lands the front pair, then the back pair.
        const float walkPhase[4] = {0.f, kPi, kPi, 0.f}, runPhase[4] = {0.f, 0.35f, kPi, kPi + 0.35f};
        for (int k = 0; k < 4; ++k) j[legs[k]].angles.x = -swing * std::sin(p + (run ? runPhase : walkPhase)[k]);
        j[kBody].angles.x = run ? 4.f * std::sin(p) : 1.5f * std::sin(2.f * p);
        j[kBody].offset.y = run ? 0.05f * b.legLength * std::pow(std::max(0.f, std::sin(p)), 2.f) : 0.f;
        j[kNeck].angles.x = run ? -6.f + 8.f * std::sin(p + 1.f) : 3.f * std::sin(2.f * p);
        j[kTail].angles.x = run ? -25.f : 0.f;
        j[kTail].angles.y = 10.f * std::sin(p);
        j[kJaw].angles.x = run ? 8.f : 0.f;
        break;
    }
    case Motion::Idle: {
        if (b.grazes) {
            // Eight-second rounds: head down to the grass and chewing, then up and looking about.
            const float u = std::fmod(std::max(t, 0.f), 8.f);
            const float graze = smoothstep(u / 0.8f) * (1.f - smoothstep((u - 4.5f) / 0.8f));
            j[kNeck].angles.x = 125.f * graze;
            j[kHead].angles.x = -25.f * graze;
            j[kLegFrontLeft].angles.x = j[kLegFrontRight].angles.x = -12.f * graze;
            j[kNeck].angles.y = 25.f * std::sin(kTau * u / 3.5f) * (1.f - graze);
            j[kJaw].angles.x = 6.f * graze * (0.5f + 0.5f * std::sin(kTau * 3.f * u));
        } else {
            j[kNeck].angles.y = 20.f * std::sin(kTau * t / 5.f);
            j[kHead].angles.x = 5.f * std::sin(kTau * t / 3.f);
        }
        j[kTail].angles.y = 15.f * std::sin(kTau * t / 2.5f);
        break;
    }
    case Motion::Roar: {
        const float r = smoothstep(t / 0.35f);
        j[kNeck].angles.x = -40.f * r;
        j[kHead].angles.x = -20.f * r;
        j[kJaw].angles.x = 35.f * r * (0.85f + 0.15f * std::sin(kTau * 9.f * t));
        j[kBody].angles.x = -4.f * r;
        j[kBody].offset.z = -0.04f * b.bodyLength * r;
        j[kLegFrontLeft].angles.x = j[kLegFrontRight].angles.x = -6.f * r;
        break;
    }
    case Motion::Attack: {
        const float l = pulse(t, 0.9f);
        if (b.rears) {  // up on the hind legs, a swipe with the front paws
            j[kBody].angles.x = -40.f * l;
            j[kLegFrontLeft].angles.x = j[kLegFrontRight].angles.x = -60.f * l;
            j[kLegBackLeft].angles.x = j[kLegBackRight].angles.x = 30.f * l;
            j[kNeck].angles.x = 20.f * l;
        } else {  // a lunge forward with the front legs reaching
            j[kBody].offset.z = 0.3f * b.bodyLength * l;
            j[kBody].angles.x = 8.f * l;
            j[kLegFrontLeft].angles.x = j[kLegFrontRight].angles.x = -45.f * l;
            j[kLegBackLeft].angles.x = j[kLegBackRight].angles.x = 25.f * l;
            j[kNeck].angles.x = 15.f * l;
        }
        j[kJaw].angles.x = 40.f * l;
        break;
    }
    case Motion::Death: {
        // Over on the side, down to the ground, legs stretched, the head dropped to the grass.
        const float d = smoothstep(t / 0.8f);
        j[kBody].angles.z = 90.f * d;
        j[kBody].offset.y = -(b.restHeight - 0.95f * b.halfWidth) * d;
        j[kLegFrontLeft].angles.x = j[kLegFrontRight].angles.x = -15.f * d;
        j[kLegBackLeft].angles.x = j[kLegBackRight].angles.x = 15.f * d;
        j[kNeck].angles.z = b.deathNeckRoll * d;
        j[kJaw].angles.x = 10.f * d;
        break;
    }
    }
}

void AnimalModel::personJoints(Motion motion, float t, std::span<Joint> j) const {
    // The rifle is carried in both hands, muzzle low, unless aimed.
    j[kArmLeft].angles = {-35.f, 15.f, 0.f};
    j[kArmRight].angles = {-35.f, -15.f, 0.f};
    j[kRifle].angles.x = 30.f;
    switch (motion) {
    case Motion::Walk:
    case Motion::Run: {
        const bool run = motion == Motion::Run;
        const float p = kTau * t / stridePeriod(motion);
        const float swing = run ? 40.f : 25.f;
        j[kLegLeft].angles.x = -swing * std::sin(p);
        j[kLegRight].angles.x = swing * std::sin(p);
        j[kTorso].angles.x = run ? 8.f : 0.f;
        j[kTorso].angles.y = 4.f * std::sin(p);
        break;
    }
    case Motion::Attack: {
        const float kick = std::exp(-12.f * std::fmod(std::max(t, 0.f), 1.f));
        j[kArmLeft].angles = {-80.f, 25.f, 0.f};
        j[kArmRight].angles = {-75.f, -20.f, 0.f};
        j[kRifle].angles.x = -6.f * kick;
        j[kRifle].offset = {-0.05f, 0.1f, -0.06f * kick};
        j[kTorso].angles.x = -2.f * kick;
        break;
    }
    case Motion::Death: {
        const float d = smoothstep(t / 0.9f);
        j[kTorso].angles.x = -90.f * d;
        j[kTorso].offset = {0.f, -(build_.restHeight - 0.12f) * d, -0.3f * d};
        j[kArmLeft].angles = {-35.f - 60.f * d, 15.f + 30.f * d, 0.f};
        j[kArmRight].angles = {-35.f - 60.f * d, -15.f - 30.f * d, 0.f};
        j[kLegLeft].angles.y = -8.f * d;
        j[kLegRight].angles.y = 8.f * d;
        j[kPersonHead].angles.y = 30.f * d;
        j[kRifle].angles.x = 30.f + 60.f * d;  // lies along the body rather than pointing at the sky
        break;
    }
    case Motion::Idle:
    case Motion::Roar: j[kPersonHead].angles.y = 15.f * std::sin(kTau * t / 6.f); break;
    }
}

void AnimalModel::jointsFor(Motion motion, float time, std::span<Joint> joints) const {
    std::fill(joints.begin(), joints.end(), Joint{});
    if (kind_ == AnimalKind::Person)
        personJoints(motion, time, joints);
    else
        quadrupedJoints(motion, time, joints);
}

// ---------------------------------------------------------------- posing

void AnimalModel::compose(std::span<const Joint> joints, std::span<Mat4> out) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const AnimalPart& part = parts_[i];
        const Joint& j = joints[i];
        const Vec3 a = glm::radians(j.angles);
        Mat4 local = glm::translate(Mat4(1.f), part.pivot + j.offset);
        local = glm::rotate(local, a.y, Vec3(0, 1, 0));
        local = glm::rotate(local, a.x, Vec3(1, 0, 0));
        local = glm::rotate(local, a.z, Vec3(0, 0, 1));
        out[i] = part.parent < 0 ? local : out[std::size_t(part.parent)] * local;
    }
}

void AnimalModel::plantedJoints(Motion motion, float time, std::span<Joint> joints) const {
    jointsFor(motion, time, joints);
    if (motion == Motion::Death) return;
    // Feet on the ground: the lowest foot of this pose rests on y = 0.
    std::array<Mat4, kMaxParts> posed;
    compose(joints, posed);
    float lowest = 1e9f;
    for (const Sole& sole : soles_)
        lowest = std::min(lowest, (posed[std::size_t(sole.part)] * Vec4(sole.point, 1.f)).y);
    joints[0].offset.y -= lowest;
}

void AnimalModel::pose(Motion motion, float time, std::span<Mat4> out) const {
    std::array<Joint, kMaxParts> joints{};
    const std::span<Joint> used(joints.data(), parts_.size());
    plantedJoints(motion, time, used);
    compose(used, out);
}

void AnimalModel::pose(AnimalKind kind, std::string_view clipName, float clipTime, std::span<Mat4> out) {
    const AnimalModel& model = of(kind);
    model.pose(motionFor(kind, clipName), clipTime, out);
}

void AnimalModel::pose(std::span<const Layer> layers, std::span<Mat4> out) const {
    float total = 0.f;
    for (const Layer& l : layers) total += std::max(l.weight, 0.f);
    if (total <= 0.f) {
        pose(Motion::Idle, 0.f, out);
        return;
    }
    // Mix the joints of each layer's pose, each with its feet already on the ground.
    std::array<Joint, kMaxParts> mixed{};
    for (const Layer& l : layers) {
        if (l.weight <= 0.f) continue;
        std::array<Joint, kMaxParts> joints{};
        plantedJoints(motionFor(kind_, l.clip), l.time, std::span<Joint>(joints.data(), parts_.size()));
        const float w = l.weight / total;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            mixed[i].angles += w * joints[i].angles;
            mixed[i].offset += w * joints[i].offset;
        }
    }
    compose(std::span<const Joint>(mixed.data(), parts_.size()), out);
}

Mesh AnimalModel::posedMesh(std::span<const Mat4> posed) const {
    Mesh m;
    for (std::size_t i = 0; i < parts_.size(); ++i) m.append(parts_[i].mesh, posed[i]);
    return m;
}

} // namespace tg
