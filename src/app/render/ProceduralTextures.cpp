/*
 * Paints bitmaps on the CPU from one repeatable source, a hash of integer coordinates and a seed.
 * The ground, clouds and bark work out each texel from layered noise built on that hash, while the
 * cards are drawn with strokes and ellipses placed by a Stream, which reads the same hash as a
 * sequence. The ground uses both: noise first, then pebbles on top. No state is shared between
 * calls, so the same arguments give the same picture in any call order. Seeds and the order of
 * draws from a Stream are therefore part of each picture, and changing either repaints it.
 */
#include "app/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tg {

namespace {

constexpr float kPi = 3.14159265358979f;

// Unsigned arithmetic wraps by definition, so negative coordinates and overflow give the same
// result everywhere. Adding one to the seed keeps seed 0 from cancelling its own term.
std::uint32_t hash(int x, int y, unsigned seed) {
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ (seed + 1u) * 0xCB1AB31Fu;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h = (h ^ (h >> 12)) * 0x297A2D39u;
    return h ^ (h >> 15);
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result can reach
// 0 but not 1. Converting all 32 bits could round up to 1.
float rnd(int x, int y, unsigned seed) { return float(hash(x, y, seed) >> 8) * (1.f / 16777216.f); }

/// A repeatable stream of numbers in [0, 1) for placing strokes.
struct Stream {
    unsigned seed;
    int i = 0;
    // Each call uses up one number, so an added or removed draw shifts everything placed after it
    // in the same stream.
    float next() { return rnd(i++, 7, seed); }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// C++ keeps the sign of the left operand in %, hence the second step: -1 with period 4 gives -1,
// then 3. The period must not be zero; tiledNoise() sees to that.
int wrap(int v, int period) { return ((v % period) + period) % period; }

} // namespace

// Blends the hashed values of the four lattice corners around the point. Corners are wrapped
// before hashing, so with period 8 the cell from 7 to 8 ends on the same values that the cell from
// 0 to 1 starts with.
float ProceduralTextures::tiledNoise(float x, float y, int period, unsigned seed) {
    period = std::max(period, 1);
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // Eases the fraction so the slope is zero at both ends of a cell; plain linear blending would
    // show creases along the lattice. For example 0.25 becomes about 0.16.
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    const auto v = [&](int a, int b) { return rnd(wrap(a, period), wrap(b, period), seed); };
    const float a = v(ix, iy), b = v(ix + 1, iy), c = v(ix, iy + 1), d = v(ix + 1, iy + 1);
    const float near = a + (b - a) * tx, far = c + (d - c) * tx;
    return near + (far - near) * ty;
}

// Coordinates and period double together, so every octave still repeats over the caller's original
// span. Each octave has its own seed, or the layers would share values at common lattice points.
float ProceduralTextures::tiledFbm(float x, float y, int period, int octaves, unsigned seed) {
    float sum = 0.f, amp = 1.f, norm = 0.f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * tiledNoise(x, y, period, seed + unsigned(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        x *= 2.f;
        y *= 2.f;
        period *= 2;
    }
    // Dividing by the summed weights (1.875 for four octaves) brings the result back to 0 to 1.
    // The floor turns zero octaves into 0 rather than 0/0.
    return sum / std::max(norm, 1e-6f);
}

Bitmap ProceduralTextures::groundDetail(int size) {
    Bitmap p(size, size);
    const float s = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // u and v run from 0 up to just under 1. Each noise below scales them by the same
            // whole number it passes as its period, which makes opposite edges meet; change the
            // two together.
            const float u = float(x) / s, v = float(y) / s;
            // Grass: a fine grain of blade tips over soft clumps.
            const float tips = tiledFbm(u * 96.f, v * 96.f, 96, 2, 1) * 0.5f + rnd(x, y, 2) * 0.5f;
            const float clump = tiledFbm(u * 8.f, v * 8.f, 8, 3, 3);
            // Each term is centred on zero before weighting, so the weights set contrast without
            // moving the middle away from 0.5.
            const float grass = std::clamp(0.5f + (tips - 0.5f) * 0.9f + (clump - 0.5f) * 0.6f, 0.f, 1.f);
            // Earth: clods, with dark hollows.
            const float clod = tiledFbm(u * 24.f, v * 24.f, 24, 4, 4);
            const float earth = std::clamp(0.5f + (clod - 0.5f) * 1.5f, 0.f, 1.f);
            // Rock: broad patches cut by thin dark cracks (where a ridged noise runs near 0.5).
            const float broad = tiledFbm(u * 6.f, v * 6.f, 6, 4, 5);
            const float ridge = std::abs(tiledFbm(u * 10.f, v * 10.f, 10, 4, 6) - 0.5f);
            // Zero where the noise crosses 0.5 and full once it is about 0.07 away, so only a thin
            // line along the crossing stays dark.
            const float crack = std::clamp(ridge * 14.f, 0.f, 1.f);
            // With broad at 0.5, open rock comes out at 0.5 and the bottom of a crack at about
            // 0.34.
            const float rock = std::clamp((0.35f + (broad - 0.5f) * 0.9f) * (0.55f + 0.45f * crack) + 0.15f, 0.f, 1.f);
            // Sand and snow: a fine grain over soft ripples.
            const float grain = rnd(x, y, 7);
            // Twelve whole waves fit the height, so the sine meets itself at the edge. The noise
            // bends them by up to one and a half waves and repeats as well.
            const float ripple = 0.5f + 0.5f * std::sin((v * 12.f + tiledNoise(u * 6.f, v * 6.f, 6, 8) * 1.5f) * 2.f * kPi);
            const float fine = std::clamp(0.5f + (grain - 0.5f) * 0.3f + (ripple - 0.5f) * 0.08f +
                                              (tiledFbm(u * 12.f, v * 12.f, 12, 3, 9) - 0.5f) * 0.6f, 0.f, 1.f);
            p.set(x, y, Vec4(grass, earth, rock, fine));
        }
    // Pebbles on the earth: small bright and dark stones.
    Stream r{11};
    Bitmap pebbles = p;
    // At size 512 this makes 374 stones with radii from 0.8 to 2.6 texels. Below size 27 the
    // division gives none.
    for (int i = 0; i < size * size / 700; ++i) {
        const float cx = r.range(0, s), cy = r.range(0, s), rad = r.range(0.8f, 2.6f) * s / 512.f;
        const float tone = r.next() < 0.5f ? 0.25f : 0.8f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Drawn once per wrap-around neighbour, so stones at the edges repeat seamlessly.
                const float px = cx + float(dx) * s, py = cy + float(dy) * s;
                // The box is a texel wider than the stone to take in its soft rim; the loops then
                // clip it to the picture, so copies lying wholly outside cost nothing.
                const int x0 = int(px - rad - 1), x1 = int(px + rad + 1), y0 = int(py - rad - 1), y1 = int(py + rad + 1);
                for (int y = std::max(y0, 0); y <= std::min(y1, size - 1); ++y)
                    for (int x = std::max(x0, 0); x <= std::min(x1, size - 1); ++x) {
                        const float d = std::hypot(float(x) + 0.5f - px, float(y) + 0.5f - py);
                        // Coverage is full up to half a texel inside the radius and falls to zero
                        // half a texel outside it.
                        const float a = std::clamp(rad - d + 0.5f, 0.f, 1.f);
                        if (a <= 0.f) continue;
                        Vec4 c = pebbles.at(x, y);
                        // Only green, the earth channel, is changed; grass, rock and sand keep
                        // their values under a stone.
                        c.g = c.g + (tone - c.g) * a;
                        pebbles.set(x, y, c);
                    }
            }
    }
    return pebbles;
}

Bitmap ProceduralTextures::grassCards(int width, int height) {
    // The clear background still carries a green, because texture filtering mixes neighbouring
    // colours in at blade edges and black would show as a dark outline.
    Bitmap p(width, height, Vec4(0.55f, 0.65f, 0.4f, 0.f));
    const float quarter = float(width) / 4.f, h = float(height);
    for (int kind = 0; kind < 4; ++kind) {
        // Each kind has its own stream, so changing the number of blades in one leaves the other
        // three as they were.
        Stream r{100u + unsigned(kind)};
        const float x0 = quarter * float(kind) + quarter * 0.06f, x1 = quarter * float(kind + 1) - quarter * 0.06f;
        const int blades = kind == 0 ? 46 : kind == 1 ? 30 : kind == 2 ? 40 : 16;
        for (int i = 0; i < blades; ++i) {
            const float base = r.range(x0, x1);
            const float tall = kind == 0 ? r.range(0.35f, 0.75f) : kind == 1 ? r.range(0.55f, 0.98f)
                             : kind == 2 ? r.range(0.45f, 0.95f) : r.range(0.75f, 0.98f);
            const float lean = (r.next() - 0.5f) * (kind == 2 ? 0.6f : 0.35f) * quarter;
            const float width0 = (kind == 3 ? 0.05f : kind == 2 ? 0.02f : 0.035f) * quarter * r.range(0.7f, 1.3f);
            // Blades are drawn in a few straight pieces that lean more toward the tip.
            Vec2 at(base, h);
            const int pieces = 4;
            const float shade = r.range(0.75f, 1.f);
            const Vec4 root(0.38f * shade, 0.45f * shade, 0.3f * shade, 1.f);
            const Vec4 tip = kind == 2 ? Vec4(1.f, 0.95f, 0.8f, 1.f) * shade : Vec4(0.92f, 1.f, 0.82f, 1.f) * shade;
            for (int k = 0; k < pieces; ++k) {
                const float t0 = float(k) / pieces, t1 = float(k + 1) / pieces;
                // The sideways shift grows with the square of the height: a quarter of the way up
                // a blade has 1/16 of its lean, halfway 1/4. Rows count downward, so rising means
                // subtracting from h.
                const Vec2 next(base + lean * t1 * t1, h - tall * h * t1);
                // Width shrinks to a tenth at the tip. Each piece ends with the width and colour
                // the next one starts with, so the joints don't show.
                p.stroke(at, next, width0 * (1.f - t0 * 0.9f), width0 * (1.f - t1 * 0.9f),
                         glm::mix(root, tip, t0), glm::mix(root, tip, t1));
                at = next;
            }
            // After the loop `at` is the blade's tip. The kind is tested first, so the other kinds
            // take no number from their stream here.
            if (kind == 3 && r.next() < 0.4f)  // a reed's seed head
                p.ellipse(at.x, at.y + 0.05f * h, width0 * 0.9f, 0.06f * h, 0.f, Vec4(0.55f, 0.42f, 0.28f, 1.f));
        }
    }
    // Grass fades out right at its root, so the card's foot melts into the ground.
    for (int y = int(h * 0.93f); y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec4 c = p.at(x, y);
            // Alpha falls over the lowest 7% but keeps at least 0.3 of its value. At height 256
            // the fade starts at row 238 with a factor of 1 and leaves about 0.34 on row 255.
            c.a *= std::clamp((h - float(y)) / (h * 0.07f), 0.f, 1.f) * 0.7f + 0.3f;
            p.set(x, y, c);
        }
    return p;
}

Bitmap ProceduralTextures::flowerCards(int width, int height) {
    Bitmap p(width, height, Vec4(0.4f, 0.55f, 0.3f, 0.f));
    const float quarter = float(width) / 4.f, h = float(height);
    // Indexed by kind, so it covers the first three quarters only; the fourth takes the weed
    // branch below.
    const Vec4 heads[3] = {{0.97f, 0.96f, 0.92f, 1.f}, {1.f, 0.84f, 0.2f, 1.f}, {0.68f, 0.45f, 0.9f, 1.f}};
    for (int kind = 0; kind < 4; ++kind) {
        Stream r{500u + unsigned(kind)};
        const float x0 = quarter * float(kind) + quarter * 0.1f, x1 = quarter * float(kind + 1) - quarter * 0.1f;
        const Vec4 stem(0.35f, 0.55f, 0.25f, 1.f), stemTip(0.45f, 0.68f, 0.3f, 1.f);
        // A few blades at the foot, as flowers grow among grass.
        for (int i = 0; i < 10; ++i) {
            const float base = r.range(x0, x1), tall = r.range(0.2f, 0.45f) * h;
            p.stroke({base, h}, {base + r.range(-0.08f, 0.08f) * quarter, h - tall}, quarter * 0.03f, quarter * 0.005f,
                     Vec4(0.3f, 0.45f, 0.22f, 1.f), Vec4(0.5f, 0.65f, 0.35f, 1.f));
        }
        if (kind < 3) {
            for (int i = 0; i < 6; ++i) {
                const float base = r.range(x0, x1), tall = r.range(0.5f, 0.92f) * h;
                const Vec2 top(base + r.range(-0.1f, 0.1f) * quarter, h - tall);
                p.stroke({base, h}, top, quarter * 0.022f, quarter * 0.014f, stem, stemTip);
                const float petal = quarter * r.range(0.05f, 0.075f);
                const Vec4 c = heads[kind] * r.range(0.85f, 1.f);
                // Six petals stand 60 degrees apart on a ring flattened in height, as if the
                // flower were seen from the side.
                for (int k = 0; k < 6; ++k) {
                    const float a = float(k) / 6.f * 6.2832f;
                    // Scaling the head's colour scaled its alpha too, so the petal is given full
                    // alpha again.
                    p.ellipse(top.x + std::cos(a) * petal * 0.8f, top.y + std::sin(a) * petal * 0.5f, petal * 0.7f,
                              petal * 0.35f, a, Vec4(Vec3(c), 1.f));
                }
                // Painted after the petals so that it lies over their inner ends.
                p.ellipse(top.x, top.y, petal * 0.45f, petal * 0.4f, 0.f,
                          kind == 2 ? Vec4(0.95f, 0.85f, 0.4f, 1.f) : Vec4(0.95f, 0.7f, 0.15f, 1.f));
            }
        } else {
            // The weed: broad leaves up a stalk.
            for (int i = 0; i < 3; ++i) {
                const float base = r.range(x0 + quarter * 0.15f, x1 - quarter * 0.15f), tall = r.range(0.5f, 0.8f) * h;
                p.stroke({base, h}, {base, h - tall}, quarter * 0.025f, quarter * 0.012f, stem, stemTip);
                for (int k = 0; k < 5; ++k) {
                    // Leaves sit from 0.2 to 0.88 of the way up the stalk, on alternate sides.
                    const float y = h - tall * (0.2f + 0.17f * float(k));
                    const float side = (k % 2) ? 1.f : -1.f;
                    p.ellipse(base + side * quarter * 0.1f, y, quarter * 0.11f, quarter * 0.045f, side * 0.5f,
                              Vec4(0.45f, 0.62f, 0.3f, 1.f) * r.range(0.8f, 1.f));
                }
            }
        }
    }
    return p;
}

// Both sheets are four cells wide, so each quarter that grassCards() and flowerCards() paint fills
// exactly one cell.
Bitmap ProceduralTextures::plantAtlas(int cellWidth, int cellHeight) {
    const Bitmap grass = grassCards(cellWidth * 4, cellHeight), flowers = flowerCards(cellWidth * 4, cellHeight);
    Bitmap atlas(cellWidth * 4, cellHeight * 2);
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth * 4; ++x) {
            atlas.set(x, y, grass.at(x, y));
            // Flowers go in the second row of cells, directly under the grass.
            atlas.set(x, y + cellHeight, flowers.at(x, y));
        }
    return atlas;
}

Bitmap ProceduralTextures::leafCard(int size, bool needles) {
    Bitmap p(size, size, Vec4(0.3f, 0.4f, 0.2f, 0.f));
    Stream r{needles ? 300u : 200u};
    const float s = float(size);
    const Vec2 centre(s * 0.5f, s * 0.5f);
    if (needles) {
        // Twigs from the middle, each with needles both sides.
        for (int twig = 0; twig < 7; ++twig) {
            // Twigs are about 0.9 radians apart and shift by at most 0.3 each way, so neighbours
            // can't swap places or coincide.
            const float a = float(twig) / 7.f * 2.f * kPi + r.range(-0.3f, 0.3f);
            const Vec2 dir(std::cos(a), std::sin(a));
            const Vec2 end = centre + dir * s * r.range(0.3f, 0.46f);
            p.stroke(centre, end, s * 0.02f, s * 0.008f, Vec4(0.3f, 0.25f, 0.18f, 1.f), Vec4(0.3f, 0.3f, 0.2f, 1.f));
            const Vec2 side(-dir.y, dir.x);
            for (int k = 0; k < 26; ++k) {
                const float t = r.range(0.1f, 1.f);
                const Vec2 at = centre + (end - centre) * t;
                const float sgn = (k % 2) ? 1.f : -1.f;
                // Needles point outward and lean toward the twig's end. They shorten along it: the
                // length factor is 1.15 near the middle of the card and 0.7 at the twig's tip.
                const Vec2 tip = at + (side * sgn + dir * 0.6f) * s * 0.09f * (1.2f - t * 0.5f);
                const float shade = r.range(0.7f, 1.f);
                p.stroke(at, tip, s * 0.012f, s * 0.006f, Vec4(0.55f, 0.75f, 0.5f, 1.f) * shade,
                         Vec4(0.7f, 0.9f, 0.6f, 1.f) * shade);
            }
        }
    } else {
        // A bunch of broad leaves on short stalks, their shades varied.
        for (int i = 0; i < 34; ++i) {
            // The square root spreads leaves evenly over the disc. A draw of 0.25 lands at half
            // the radius, so a quarter of the leaves fall in the inner quarter of the area;
            // without it they would crowd the centre.
            const float a = r.range(0, 2.f * kPi), d = std::sqrt(r.next()) * s * 0.38f;
            const Vec2 at = centre + Vec2(std::cos(a), std::sin(a)) * d;
            const float len = r.range(0.06f, 0.11f) * s;
            const float shade = r.range(0.65f, 1.f);
            const Vec4 c(0.75f * shade, 0.9f * shade, 0.6f * shade, 1.f);
            // The leaf points away from the centre, turned by up to 0.6 radians so the bunch
            // doesn't look like a wheel.
            p.ellipse(at.x, at.y, len, len * 0.45f, a + r.range(-0.6f, 0.6f), c);
            // A paler midrib gives each leaf its shape.
            p.stroke(at - Vec2(std::cos(a), std::sin(a)) * len * 0.8f, at + Vec2(std::cos(a), std::sin(a)) * len * 0.8f,
                     s * 0.006f, s * 0.003f, c * 1.15f, c * 1.15f);
        }
    }
    return p;
}

Bitmap ProceduralTextures::clouds(int size) {
    Bitmap p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Coordinates run from 0 to 4 to match the period of 4. The wisps scale them by three,
            // so their period has to be 12.
            const float u = float(x) / float(size) * 4.f, v = float(y) / float(size) * 4.f;
            const float n = tiledFbm(u, v, 4, 5, 41);
            const float wisp = tiledFbm(u * 3.f, v * 3.f, 12, 3, 42);
            // With wisp at its middle value, the sky is clear where n is below 0.45 and fully
            // clouded from about 0.83. The wisps mostly fray the edges between.
            const float c = std::clamp((n - 0.45f) * 2.6f + (wisp - 0.5f) * 0.35f, 0.f, 1.f);
            // Green and blue keep the two raw noises, before the threshold is applied.
            p.set(x, y, Vec4(c, n, wisp, 1.f));
        }
    return p;
}

Bitmap ProceduralTextures::bark(int size) {
    Bitmap p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / float(size), v = float(y) / float(size);
            // Long furrows along the trunk (v), broken up across it.
            const float furrow = tiledFbm(u * 12.f, v * 2.f, 12, 4, 51);
            const float grain = tiledFbm(u * 40.f, v * 10.f, 40, 2, 52);
            // The floor and the two weights add up to 1, so brightness stays between 0.3 and 1.
            const float b = std::clamp(0.3f + furrow * 0.45f + grain * 0.25f, 0.f, 1.f);
            p.set(x, y, Vec4(b, b, b, 1.f));
        }
    return p;
}

} // namespace tg
