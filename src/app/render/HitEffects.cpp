#include "app/render/HitEffects.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

constexpr float kTau = 6.28318530718f;
const Vec3 kGravity{0.f, -9.81f, 0.f};

float hash01(std::uint32_t seed, int i, int salt) {
    std::uint32_t h = seed * 0x9E3779B1u ^ std::uint32_t(i) * 0x85EBCA77u ^ std::uint32_t(salt) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFFu) / float(0x1000000);
}

float range(std::uint32_t seed, int i, int salt, float lo, float hi) { return lo + (hi - lo) * hash01(seed, i, salt); }

/// A direction within `spread` radians of `axis` (unit), picked by the seed.
Vec3 within(const Vec3& axis, float spread, std::uint32_t seed, int i) {
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = glm::normalize(glm::cross(axis, helper)), v = glm::cross(axis, u);
    const float a = spread * std::sqrt(hash01(seed, i, 1)), turn = kTau * hash01(seed, i, 2);
    return glm::normalize(axis * std::cos(a) + (u * std::cos(turn) + v * std::sin(turn)) * std::sin(a));
}

/// Where a bit thrown at `velocity` is after `t` seconds, slowed by the air (`drag` per second).
Vec3 thrown(const Vec3& from, const Vec3& velocity, float drag, float t) {
    const float e = std::exp(-drag * t), k = std::max(drag, 1e-3f);
    return from + velocity * ((1.f - e) / k) + kGravity * ((t - (1.f - e) / k) / k);
}

/// 1 while young, fading to 0 over the last `fade` of `life`.
float fading(float age, float life, float fade) {
    if (age >= life) return 0.f;
    return std::clamp((life - age) / std::max(fade, 1e-3f), 0.f, 1.f);
}

/// A size growing from `from` toward `to`, most of the way within `quick` seconds.
float growing(float from, float to, float quick, float age) { return to + (from - to) * std::exp(-age / quick); }

struct Look {
    int bits, puffs;
    float bitSpeedLo, bitSpeedHi, bitSpread, bitSize, bitLife, bitDrag;
    Vec4 bit, puff;
    float puffFrom, puffTo, puffLife, rise;
    bool splinters, spark, exitSpray;
};

Look lookOf(Surface s) {
    switch (s) {
    case Surface::Flesh:
        return {34, 6, 2.f, 5.5f, 0.9f, 0.05f, 0.8f, 1.5f, {0.5f, 0.02f, 0.02f, 1.f}, {0.66f, 0.05f, 0.04f, 0.75f},
                0.15f, 1.0f, 1.2f, 0.05f, false, false, true};
    case Surface::Rock:
        return {26, 5, 4.f, 9.f, 1.1f, 0.05f, 0.9f, 1.f, {0.36f, 0.35f, 0.33f, 1.f}, {0.72f, 0.7f, 0.66f, 0.75f},
                0.2f, 1.3f, 1.4f, 0.3f, false, true, false};
    case Surface::Wood:
        return {22, 4, 3.f, 7.f, 1.f, 0.035f, 0.9f, 1.2f, {0.84f, 0.72f, 0.5f, 1.f}, {0.66f, 0.56f, 0.4f, 0.7f},
                0.15f, 1.0f, 1.3f, 0.2f, true, false, false};
    case Surface::Earth:
    default:
        // A spout of clods thrown up and a billow of earth-brown dust, wider than it is tall:
        // darker than sunlit grass and than the sky behind it, so it shows against either.
        return {30, 8, 3.f, 7.5f, 0.55f, 0.08f, 0.9f, 1.f, {0.3f, 0.22f, 0.14f, 1.f}, {0.58f, 0.47f, 0.33f, 0.9f},
                0.45f, 1.9f, 2.f, 0.4f, false, false, false};
    }
}

} // namespace

void HitEffects::strike(Surface surface, std::uint32_t seed, const Vec3& at, const Vec3& out, float age,
                        std::vector<Sprite>& sprites) {
    if (age < 0.f || age > kLife) return;
    const Look k = lookOf(surface);
    // Nothing falls far below where it was struck: earth lies right there.
    const float floorY = at.y - (surface == Surface::Earth ? 0.05f : 1.2f);
    auto bit = [&](int i, const Vec3& axis) {
        const Vec3 dir = within(axis, k.bitSpread, seed, i);
        const float speed = range(seed, i, 3, k.bitSpeedLo, k.bitSpeedHi);
        const float t = std::min(age, k.bitLife);
        Vec3 p = thrown(at, dir * speed, k.bitDrag, t);
        p.y = std::max(p.y, floorY);
        const float a = fading(age, k.bitLife * range(seed, i, 4, 0.7f, 1.f), 0.25f);
        if (a <= 0.f) return;
        const float size = k.bitSize * range(seed, i, 5, 0.6f, 1.3f);
        Vec4 c = k.bit * range(seed, i, 6, 0.8f, 1.15f);
        c.a = a;
        Sprite s{p, p, size, c, a, 0.f};
        if (k.splinters) {
            // A splinter lies along its flight.
            const Vec3 ahead = thrown(at, dir * speed, k.bitDrag, t + 0.01f);
            const Vec3 along = glm::length(ahead - p) > 1e-5f ? glm::normalize(ahead - p) : dir;
            s.tail = p - along * (size * 2.2f);
            s.width = size * 0.45f;
        }
        sprites.push_back(s);
    };
    for (int i = 0; i < k.bits; ++i) bit(i, out);
    if (k.exitSpray)  // flesh: a spray out of the far side as well
        for (int i = 0; i < k.bits / 2; ++i) bit(100 + i, -out);
    for (int i = 0; i < k.puffs; ++i) {
        const float a = fading(age, k.puffLife * range(seed, i, 7, 0.8f, 1.f), k.puffLife * 0.6f);
        if (a <= 0.f) continue;
        const Vec3 drift = within(out, 0.9f, seed, 50 + i) * range(seed, i, 8, 0.3f, 0.9f);
        const float settle = 1.f - std::exp(-age / 0.25f);
        const float size = growing(k.puffFrom, k.puffTo * range(seed, i, 9, 0.7f, 1.1f), 0.1f, age);
        // On the ground a billow sits on it, not half in it.
        const float lift = surface == Surface::Earth ? 0.35f * size : 0.f;
        const Vec3 p = at + drift * settle * 0.6f + Vec3(0, k.rise * age + lift, 0);
        Vec4 c = k.puff * range(seed, i, 10, 0.9f, 1.08f);
        c.a = k.puff.a * a;
        sprites.push_back({p, p, size, c, c.a, 0.f});
    }
    if (k.spark && age < 0.07f) {
        const Vec4 hot{1.f, 0.86f, 0.55f, 1.f - age / 0.07f};
        sprites.push_back({at + out * 0.05f, at + out * 0.05f, 0.35f, hot, hot.a, 1.f});
    }
}

void HitEffects::tracer(const Vec3& at, const Vec3& velocity, const Vec3& eye, const Vec3& viewForward,
                        std::vector<Sprite>& sprites) {
    const float speed = glm::length(velocity);
    const Vec3 dir = speed > 1e-4f ? velocity / speed : Vec3(0, 0, 1);
    float length = std::clamp(speed * 0.03f, 0.3f, 24.f);
    // The tail stops a little in front of the eye: a tracer flying away from a view just
    // behind it is seen from its end, not through it.
    const float headAhead = glm::dot(at - eye, viewForward), along = glm::dot(dir, viewForward);
    if (along > 1e-3f) length = std::min(length, std::max(0.f, (headAhead - 0.35f) / along));
    const Vec4 hot{1.f, 0.78f, 0.38f, 0.95f};
    if (length > 0.01f) sprites.push_back({at, at - dir * length, 0.03f, hot, 0.f, 1.f});
    sprites.push_back({at, at, 0.07f, Vec4(1.f, 0.93f, 0.75f, 1.f), 1.f, 1.f});
}

void HitEffects::update(const WorldView& view) {
    sprites_.clear();
    seen_.clear();
    for (const EffectDraw& e : view.effects) {
        const auto it = std::find_if(born_.begin(), born_.end(), [&](const auto& b) { return b.first == e.id; });
        const double born = it == born_.end() ? view.time : it->second;
        seen_.emplace_back(e.id, born);
        const Vec3 out = forwardOf(e.rotation);
        strike(e.surface, std::uint32_t(e.id * 2654435761u), e.position, out, float(view.time - born), sprites_);
    }
    born_.swap(seen_);  // an effect that is gone is forgotten
    const Vec3 forward = forwardOf(view.rotation);
    for (const TracerDraw& t : view.tracers) tracer(t.position, t.velocity, view.eye, forward, sprites_);
    const Vec3 eye = view.eye;
    std::sort(sprites_.begin(), sprites_.end(), [&](const Sprite& a, const Sprite& b) {
        return glm::dot(a.head - eye, a.head - eye) > glm::dot(b.head - eye, b.head - eye);
    });
}

} // namespace tg
