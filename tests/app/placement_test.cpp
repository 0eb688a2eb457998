// Where a sound is heard from: distance, side and dullness, on the placement alone and
// through the mixer (what each ear finally gets).

#include "app/audio/Mixer.h"
#include "app/audio/Placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tg {
namespace {

float db(float ratio) { return 20.f * std::log10(ratio); }

/// The level each side gets of a steady noise placed as `p`, mixed as the sound output does.
struct Sides {
    float left = 0.f, right = 0.f;
};
Sides heard(const Placement& p) {
    std::vector<float> values;
    std::uint32_t x = 7;
    for (int i = 0; i < 44100; ++i) {
        x = x * 1664525u + 1013904223u;
        values.push_back(0.5f * (float(x >> 8) / float(1u << 24) - 0.5f));
    }
    Clip noise;
    noise.assign(values);
    Mixer m;
    const int id = m.play(noise, p.gain);
    m.setPan(id, p.pan);
    m.setLowPass(id, p.lowPassHz);
    std::vector<float> out(2 * 44100);
    m.mix(out.data(), 44100);
    double l = 0, r = 0;
    for (int i = 2205; i < 44100; ++i) l += double(out[2 * i]) * out[2 * i], r += double(out[2 * i + 1]) * out[2 * i + 1];
    return {float(std::sqrt(l)), float(std::sqrt(r))};
}

const Listener kAtOrigin{};  // looking along +Z, +X to the right

TEST(Placement, FarIsQuieterAndDullerNearIsFull) {
    const struct {
        float distance, reference;
        float gain;
    } cases[] = {{1.f, 5.f, 1.f}, {5.f, 5.f, 1.f}, {10.f, 5.f, 0.5f}, {100.f, 5.f, 0.05f}, {40.f, 20.f, 0.5f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.distance);
        const Placement p = placeSound(kAtOrigin, Vec3(0, 0, k.distance), k.reference, 500.f);
        EXPECT_NEAR(p.gain, k.gain, 1e-4f);
        EXPECT_NEAR(p.pan, 0.f, 1e-5f);
        EXPECT_TRUE(p.audible);
    }
    const Placement near = placeSound(kAtOrigin, Vec3(0, 0, 10), 5.f, 500.f);
    const Placement far = placeSound(kAtOrigin, Vec3(0, 0, 100), 5.f, 500.f);
    EXPECT_GT(far.lowPassHz, 1000.f);  // gentle: far things are duller, never muffled away
    EXPECT_LT(far.lowPassHz, near.lowPassHz);
    EXPECT_GE(near.lowPassHz, Mixer::kNoFilterHz);
}

TEST(Placement, TheSameSoundAtAHundredMetresIsAtLeastTwelveDecibelsBelowTenMetres) {
    // What the ears get, filter included, for the default distances and a louder source's.
    for (float reference : {kDefaultReferenceDistance, 8.f, 10.f}) {
        SCOPED_TRACE(reference);
        const Sides at10 = heard(placeSound(kAtOrigin, Vec3(0, 0, 10), reference, kDefaultMaxDistance));
        const Sides at100 = heard(placeSound(kAtOrigin, Vec3(0, 0, 100), reference, kDefaultMaxDistance));
        EXPECT_GE(db(at10.left / at100.left), 12.f);
        EXPECT_GE(db(at10.right / at100.right), 12.f);
    }
}

TEST(Placement, ASourceToTheRightIsLouderOnTheRight) {
    Listener turned;
    turned.position = Vec3(10, 2, -4);
    turned.right = Vec3(0, 0, -1);  // facing +X: right is -Z
    turned.forward = Vec3(1, 0, 0);
    const struct {
        Listener listener;
        Vec3 source;
        float sign;  // +1 the right side louder, -1 the left
    } cases[] = {
        {kAtOrigin, Vec3(20, 0, 0), 1.f},  {kAtOrigin, Vec3(-20, 0, 0), -1.f},  {kAtOrigin, Vec3(3, 0, 1), 1.f},
        {turned, Vec3(10, 2, -24), 1.f},   {turned, Vec3(10, 2, 16), -1.f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.source.x * 1000 + k.source.z);
        const Sides s = heard(placeSound(k.listener, k.source, 5.f, 500.f));
        EXPECT_GE(k.sign * db(s.right / s.left), 6.f);
        EXPECT_GT(std::min(s.left, s.right), 0.f);  // the far ear still hears it
    }
}

TEST(Placement, BehindIsDullerAheadAndAboveAreCentred) {
    const Placement ahead = placeSound(kAtOrigin, Vec3(0, 0, 60), 5.f, 500.f);
    const Placement behind = placeSound(kAtOrigin, Vec3(0, 0, -60), 5.f, 500.f);
    const Placement above = placeSound(kAtOrigin, Vec3(0, 3, 0), 5.f, 500.f);
    EXPECT_FLOAT_EQ(ahead.gain, behind.gain);
    EXPECT_LT(behind.lowPassHz, ahead.lowPassHz);
    EXPECT_NEAR(behind.pan, 0.f, 1e-5f);
    EXPECT_NEAR(above.pan, 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(above.gain, 1.f);
    // On top of the listener there is no side to be on.
    EXPECT_FLOAT_EQ(placeSound(kAtOrigin, Vec3(0), 5.f, 500.f).pan, 0.f);
}

TEST(Placement, FadesOutTowardTheMaximumDistanceAndIsGoneBeyond) {
    float previous = 2.f;
    for (float d = 1.f; d < 300.f; d += 3.f) {
        const Placement p = placeSound(kAtOrigin, Vec3(0, 0, d), 5.f, 300.f);
        EXPECT_LE(p.gain, previous);
        previous = p.gain;
    }
    EXPECT_LT(placeSound(kAtOrigin, Vec3(0, 0, 299), 5.f, 300.f).gain, 1e-3f);
    const Placement gone = placeSound(kAtOrigin, Vec3(0, 0, 301), 5.f, 300.f);
    EXPECT_FALSE(gone.audible);
    EXPECT_EQ(gone.gain, 0.f);
    // Nonsense distances fall back to the defaults instead of dividing by zero.
    const Placement fallback = placeSound(kAtOrigin, Vec3(0, 0, 10), 0.f, -1.f);
    EXPECT_NEAR(fallback.gain, kDefaultReferenceDistance / 10.f, 1e-5f);
}

} // namespace
} // namespace tg
