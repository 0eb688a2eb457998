#include "app/render/RifleModel.h"

#include "app/render/Loft.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// The rifle is laid out round its trigger (z = 0) with the bore 3 cm above it; at the end
// everything moves so the palm on the pistol grip is the origin.

namespace tg {

namespace {

constexpr float kBore = 0.03f;        // height of the bore over the trigger
constexpr float kScopeAbove = 0.05f;  // the scope's axis over the bore
constexpr float kButt = -0.36f;       // the butt plate's z
const Vec3 kPalm{0.f, -0.03f, -0.052f};   // the right palm's middle on the pistol grip
const Vec3 kKnob{0.05f, 0.008f, -0.07f};  // the bolt knob at rest

struct Spec {
    float barrel, breech, muzzle;   // length, radius at the receiver, radius at the muzzle
    bool brake;
    float tube, objective, scopeFront, scopeBack;
};

Spec specOf(int variant) {
    switch (((variant % 4) + 4) % 4) {
    case 1: return {0.60f, 0.0105f, 0.0080f, false, 0.0127f, 0.024f, 0.23f, -0.17f};
    case 2: return {0.58f, 0.0115f, 0.0090f, true, 0.0150f, 0.027f, 0.24f, -0.175f};
    case 3: return {0.62f, 0.0125f, 0.0100f, true, 0.0170f, 0.030f, 0.26f, -0.18f};
    default: return {0.56f, 0.0100f, 0.0075f, false, 0.0127f, 0.022f, 0.22f, -0.165f};
    }
}

const Vec4 kBlued{0.13f, 0.14f, 0.16f, 1.f};
const Vec4 kMatte{0.06f, 0.06f, 0.07f, 1.f};
const Vec4 kRubber{0.04f, 0.04f, 0.04f, 1.f};
const Vec4 kGlass{0.08f, 0.12f, 0.2f, 1.f};
const Vec4 kEyepiece{0.02f, 0.025f, 0.035f, 1.f};
const Vec4 kGlove{0.2f, 0.17f, 0.12f, 1.f};
const Vec4 kSleeve{0.3f, 0.33f, 0.22f, 1.f};

Vec4 shade(const Vec4& c, float k) { return Vec4(glm::min(Vec3(c) * k, Vec3(1.f)), c.a); }
Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.f), p); }

/// An egg of full extents `size` at `centre`, turned by `turn`, of `segments` x `rings` faces.
Mesh egg(const Vec3& centre, const Vec3& size, const Vec4& color, const Mat4& turn = Mat4(1.f), int segments = 12,
         int rings = 8) {
    Mesh out;
    out.append(Mesh::sphere(0.5f, segments, rings, color), at(centre) * turn * glm::scale(Mat4(1.f), size));
    return out;
}

/// A finger: two rounded bones from `root` through `knuckle` to `tip`.
Mesh finger(const Vec3& root, const Vec3& knuckle, const Vec3& tip, float radius, const Vec4& color) {
    Mesh m = Mesh::rod(root, knuckle, radius, radius * 0.95f, color, 8);
    m.append(Mesh::rod(knuckle, tip, radius * 0.95f, radius * 0.85f, color, 8));
    // The knuckles are a finger's width across, in front of the eye on every frame: coarser
    // balls look the same there and spare the rasteriser thousands of tiny triangles.
    for (const Vec3& p : {root, knuckle, tip}) m.append(egg(p, Vec3(2.f * radius * 0.95f), color, Mat4(1.f), 8, 5));
    return m;
}

LoftSection section(float z, float y, float halfWidth, float halfHeight, float squareness = 2.4f) {
    return {Vec3(0, y, z), halfWidth, halfHeight, squareness, Vec3(0, 1, 0)};
}

// ---- the parts -------------------------------------------------------------------------------

Mesh stock(const Vec4& wood) {
    const LoftSection along[] = {
        section(kButt, -0.03f, 0.021f, 0.062f, 3.f), section(-0.27f, -0.025f, 0.020f, 0.054f, 2.8f),
        section(-0.18f, -0.016f, 0.018f, 0.043f), section(-0.12f, -0.008f, 0.016f, 0.032f),
        section(-0.085f, 0.f, 0.0155f, 0.026f),   section(-0.05f, 0.008f, 0.018f, 0.024f),
        section(0.f, 0.01f, 0.021f, 0.024f),      section(0.1f, 0.01f, 0.021f, 0.023f),
        section(0.2f, 0.012f, 0.02f, 0.021f),     section(0.3f, 0.015f, 0.018f, 0.018f),
        section(0.36f, 0.017f, 0.016f, 0.015f),
    };
    // Grain runs along the stock; the grip and the fore-end are chequered a shade darker.
    auto paint = [&](float, float angle, const Vec3& p) {
        const float grain = 0.93f + 0.07f * std::sin(p.z * 110.f + std::sin(p.y * 60.f + angle) * 2.f);
        const bool chequered = (p.z > 0.16f && p.z < 0.3f && p.y < 0.02f) || (p.z > -0.1f && p.z < -0.06f);
        return shade(wood, grain * (chequered ? 0.8f : 1.f));
    };
    Mesh m = Loft::build(along, 16, paint, 0.15f);
    // The pistol grip hangs from the wrist, slanting back, with a dark cap.
    LoftSection grip[] = {
        {Vec3(0, 0.008f, -0.04f), 0.015f, 0.02f, 2.2f, Vec3(0, 0, 1)},
        {Vec3(0, -0.03f, -0.052f), 0.0155f, 0.021f, 2.2f, Vec3(0, 0, 1)},
        {Vec3(0, -0.066f, -0.062f), 0.016f, 0.022f, 2.2f, Vec3(0, 0, 1)},
    };
    m.append(Loft::build(grip, 12, paint, 0.25f));
    m.append(Mesh::rod({0, -0.066f, -0.062f}, {0, -0.074f, -0.064f}, 0.0165f, 0.015f, kRubber));
    // The recoil pad on the butt, and the sling studs.
    LoftSection pad[] = {section(kButt - 0.018f, -0.031f, 0.0215f, 0.063f, 3.2f), section(kButt + 0.002f, -0.03f, 0.0212f, 0.0622f, 3.f)};
    m.append(Loft::build(pad, 16, kRubber, 0.1f));
    m.append(Mesh::rod({0, -0.085f, -0.3f}, {0, -0.095f, -0.3f}, 0.004f, 0.004f, kBlued, 6));
    m.append(Mesh::rod({0, -0.002f, 0.31f}, {0, -0.012f, 0.31f}, 0.004f, 0.004f, kBlued, 6));
    return m;
}

Mesh action(const Spec& s) {
    Mesh m;
    const float z0 = -0.08f, z1 = 0.13f;
    m.append(Mesh::rod({0, kBore, z0}, {0, kBore, z1}, 0.016f, 0.016f, kBlued, 14));
    m.append(egg({0, kBore, z0}, Vec3(0.032f, 0.032f, 0.012f), kBlued));
    // The tapered barrel, its crown, and a brake on the heavy rifles.
    const float end = z1 + s.barrel;
    m.append(Mesh::rod({0, kBore, z1}, {0, kBore, end}, s.breech, s.muzzle, kBlued, 12));
    if (s.brake) {
        m.append(Mesh::rod({0, kBore, end - 0.055f}, {0, kBore, end}, s.muzzle * 1.5f, s.muzzle * 1.5f, kMatte, 12));
        for (float z : {end - 0.04f, end - 0.025f, end - 0.01f})
            for (float side : {-1.f, 1.f})
                m.append(Mesh::box({0.003f, s.muzzle * 1.6f, 0.006f}, kRubber), at({side * s.muzzle * 1.45f, kBore, z}));
    }
    // Trigger and its guard; the magazine's floor plate.
    m.append(Mesh::rod({0, 0.008f, 0.f}, {0, -0.004f, 0.002f}, 0.0028f, 0.0026f, kBlued, 6));
    m.append(Mesh::rod({0, -0.004f, 0.002f}, {0, -0.014f, 0.008f}, 0.0026f, 0.0022f, kBlued, 6));
    const Vec3 guard[] = {{0, 0.008f, -0.014f}, {0, -0.02f, -0.01f}, {0, -0.024f, 0.018f}, {0, -0.02f, 0.04f}, {0, 0.008f, 0.048f}};
    for (int i = 0; i + 1 < 5; ++i) m.append(Mesh::rod(guard[i], guard[i + 1], 0.0028f, 0.0028f, kBlued, 6));
    m.append(Mesh::box({0.03f, 0.004f, 0.075f}, kBlued), at({0, -0.013f, 0.09f}));
    return m;
}

Mesh scope(const Spec& s) {
    Mesh m;
    const float y = kBore + kScopeAbove, t = s.tube;
    const float back = s.scopeBack, front = s.scopeFront;
    // Eyepiece and its power ring, the tube, the objective bell.
    m.append(Mesh::rod({0, y, back}, {0, y, back + 0.055f}, 0.019f, t * 1.05f, kMatte, 16));
    m.append(Mesh::rod({0, y, back + 0.06f}, {0, y, back + 0.075f}, t * 1.18f, t * 1.18f, shade(kMatte, 1.4f), 16));
    m.append(Mesh::rod({0, y, back + 0.055f}, {0, y, front - 0.07f}, t, t, kMatte, 16));
    m.append(Mesh::rod({0, y, front - 0.07f}, {0, y, front - 0.025f}, t, s.objective, kMatte, 16));
    m.append(Mesh::rod({0, y, front - 0.025f}, {0, y, front}, s.objective, s.objective, kMatte, 16));
    // The lenses, a little sunk in their bells.
    m.append(Mesh::rod({0, y, front - 0.003f}, {0, y, front - 0.002f}, s.objective * 0.86f, s.objective * 0.86f, kGlass, 16));
    m.append(Mesh::rod({0, y, back - 0.001f}, {0, y, back + 0.f}, 0.0165f, 0.0165f, kEyepiece, 16));
    // Turrets: elevation on top, windage on the right, each with a ribbed cap.
    const float mid = (back + front) * 0.5f + 0.01f;
    m.append(Mesh::rod({0, y + t * 0.6f, mid}, {0, y + t + 0.012f, mid}, 0.0105f, 0.0105f, kMatte, 12));
    m.append(Mesh::rod({0, y + t + 0.012f, mid}, {0, y + t + 0.02f, mid}, 0.0115f, 0.0115f, shade(kMatte, 1.5f), 12));
    m.append(Mesh::rod({t * 0.6f, y, mid}, {t + 0.012f, y, mid}, 0.0105f, 0.0105f, kMatte, 12));
    m.append(Mesh::rod({t + 0.012f, y, mid}, {t + 0.02f, y, mid}, 0.0115f, 0.0115f, shade(kMatte, 1.5f), 12));
    // Two rings on their bases, down onto the receiver.
    for (float z : {-0.035f, 0.095f}) {
        m.append(Mesh::rod({0, y, z - 0.008f}, {0, y, z + 0.008f}, t + 0.0035f, t + 0.0035f, kBlued, 16));
        const float top = y - t, bottom = kBore + 0.012f;
        m.append(Mesh::box({0.02f, top - bottom, 0.016f}, kBlued), at({0, (top + bottom) * 0.5f, z}));
    }
    return m;
}

Mesh bolt() {
    Mesh m;
    m.append(Mesh::rod({0, kBore, -0.118f}, {0, kBore, 0.06f}, 0.0105f, 0.0105f, shade(kBlued, 1.5f), 12));
    m.append(Mesh::rod({0, kBore, -0.125f}, {0, kBore, -0.1f}, 0.009f, 0.0135f, kBlued, 12));  // the shroud
    const Vec3 root(0.012f, kBore, -0.07f), bend(0.034f, kBore - 0.008f, -0.072f);
    m.append(Mesh::rod(root, bend, 0.0055f, 0.005f, kBlued, 8));
    m.append(Mesh::rod(bend, kKnob, 0.005f, 0.0045f, kBlued, 8));
    m.append(egg(kKnob, Vec3(0.023f), kBlued));
    return m;
}

Mesh rightHand() {
    Mesh m;
    const Mat4 slant = glm::rotate(Mat4(1.f), 0.28f, Vec3(1, 0, 0));
    m.append(egg({0.019f, -0.028f, -0.06f}, {0.03f, 0.082f, 0.078f}, kGlove, slant));
    // Three fingers round the front of the grip to its left side, side by side with no gap
    // between them (a gloved finger is two centimetres thick); the index on the trigger.
    for (int i = 0; i < 3; ++i) {
        const float y = -0.016f - 0.019f * float(i), z = -0.03f - 0.004f * float(i);
        m.append(finger({0.024f, y, z - 0.006f}, {0.008f, y, z + 0.014f}, {-0.016f, y - 0.002f, z + 0.004f}, 0.0102f, kGlove));
    }
    m.append(finger({0.022f, 0.0f, -0.036f}, {0.012f, -0.003f, -0.012f}, {0.002f, -0.006f, 0.004f}, 0.008f, kGlove));
    m.append(finger({0.014f, 0.004f, -0.075f}, {-0.002f, 0.022f, -0.062f}, {-0.017f, 0.022f, -0.044f}, 0.0092f, kGlove));
    // The cuff, then the sleeve running back out of the picture.
    m.append(Mesh::rod({0.026f, -0.05f, -0.09f}, {0.05f, -0.085f, -0.16f}, 0.026f, 0.029f, shade(kGlove, 0.8f), 12));
    m.append(Mesh::rod({0.045f, -0.078f, -0.145f}, {0.17f, -0.3f, -0.43f}, 0.037f, 0.05f, kSleeve, 12));
    return m;
}

Mesh leftHand() {
    Mesh m;
    const float z = 0.22f;
    m.append(egg({0.f, -0.022f, z}, {0.062f, 0.03f, 0.088f}, kGlove));
    // The fingers come up the fore-end's right side, touching, the thumb lies along its left.
    for (int i = 0; i < 4; ++i) {
        const float fz = z - 0.03f + 0.019f * float(i);
        m.append(finger({0.018f, -0.026f, fz}, {0.026f, -0.006f, fz + 0.002f}, {0.021f, 0.014f, fz + 0.004f}, 0.0098f, kGlove));
    }
    m.append(finger({-0.02f, -0.024f, z - 0.035f}, {-0.025f, -0.006f, z + 0.0f}, {-0.022f, 0.006f, z + 0.03f}, 0.009f, kGlove));
    m.append(Mesh::rod({-0.014f, -0.034f, z - 0.02f}, {-0.045f, -0.09f, z - 0.07f}, 0.025f, 0.028f, shade(kGlove, 0.8f), 12));
    m.append(Mesh::rod({-0.04f, -0.08f, z - 0.055f}, {-0.21f, -0.34f, z - 0.3f}, 0.037f, 0.05f, kSleeve, 12));
    return m;
}

float smooth01(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}

/// 0 -> 1 over [a, b].
float rise(double t, float a, float b) { return smooth01(float((t - a) / std::max(b - a, 1e-4f))); }

} // namespace

RifleModel::Meshes RifleModel::build(int variant, const Vec4& stockColor) {
    const Spec s = specOf(variant);
    Meshes out;
    Mesh& body = out.parts[Body];
    body.append(stock(stockColor));
    body.append(action(s));
    body.append(scope(s));
    out.parts[Bolt] = bolt();
    out.parts[RightHand] = rightHand();
    out.parts[LeftHand] = leftHand();
    for (Mesh& m : out.parts)
        for (Vertex& v : m.vertices) v.position -= kPalm;
    return out;
}

Mesh RifleModel::merged(int variant, const Vec4& stockColor) {
    const Meshes parts = build(variant, stockColor);
    Mesh m = parts.parts[Body];
    m.append(parts.parts[Bolt]);
    return m;
}

Vec3 RifleModel::muzzle(int variant) {
    const Spec s = specOf(variant);
    return Vec3(0, kBore, 0.13f + s.barrel) - kPalm;
}

RifleModel::Motion RifleModel::motion(double t) {
    Motion m;
    for (Mat4& p : m.parts) p = Mat4(1.f);
    if (t < 0.0) return m;
    // The kick: up and back about the shoulder within a few hundredths of a second, settling
    // over a quarter of one.
    constexpr double kRise = 0.028;
    m.kick = t > 1.0 ? 0.f : float((t / kRise) * std::exp(1.0 - t / kRise));
    const Vec3 shoulder = Vec3(0, 0.f, kButt) - kPalm;
    const Mat4 kick = at(Vec3(0, 0.006f * m.kick, -0.045f * m.kick)) * at(shoulder) *
                      glm::rotate(Mat4(1.f), -glm::radians(7.f) * m.kick, Vec3(1, 0, 0)) * at(-shoulder);

    // The bolt's round: lift, back, forward, down.
    const float span = kBoltEnd - kBoltStart;
    const float up = rise(t, kBoltStart, kBoltStart + 0.2f * span);
    const float back = rise(t, kBoltStart + 0.22f * span, kBoltStart + 0.5f * span);
    const float home = rise(t, kBoltStart + 0.52f * span, kBoltStart + 0.8f * span);
    const float down = rise(t, kBoltStart + 0.82f * span, kBoltEnd);
    m.boltLift = up * (1.f - down);
    m.boltBack = back * (1.f - home);
    const Vec3 axis = Vec3(0, kBore, 0) - kPalm;
    const Mat4 boltMove = at(Vec3(0, 0, -0.085f * m.boltBack)) * at(axis) *
                          glm::rotate(Mat4(1.f), glm::radians(62.f) * m.boltLift, Vec3(0, 0, 1)) * at(-axis);

    // The right hand goes to the knob, works it, and comes back to the grip.
    const float reach = rise(t, kBoltStart - kHandReach, kBoltStart) * (1.f - rise(t, kBoltEnd, kBoltEnd + kHandReach));
    const Vec3 knob = kKnob - kPalm;
    const Mat4 onKnob = boltMove * at(knob) * glm::rotate(Mat4(1.f), -0.5f, Vec3(0, 0, 1)) *
                        glm::rotate(Mat4(1.f), 0.35f, Vec3(0, 1, 0)) * at(Vec3(-0.012f, -0.03f, 0.038f));
    // Blend the hand's place and turn between the grip and the knob.
    const Vec3 place = glm::mix(Vec3(0), Vec3(onKnob[3]), reach);
    const Quat turn = glm::slerp(Quat(1, 0, 0, 0), glm::quat_cast(glm::mat3(onKnob)), reach);
    const Mat4 hand = at(place) * glm::toMat4(turn);

    m.parts[Body] = kick;
    m.parts[Bolt] = kick * boltMove;
    m.parts[RightHand] = kick * hand;
    m.parts[LeftHand] = kick;
    return m;
}

} // namespace tg
