// What the end-to-end checkers share: a screenshot read into memory, regions as fractions of
// the picture (x from the left, y from the top), the colours looked for, and checks that print
// one line each ("ok" or "FAIL") and count the failures.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace e2e {

// Channels hold 0 to 255, so sum() runs from 0 for black to 765 for white, the scale of the sum
// thresholds below.
struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// Rows run from the top down, three bytes a pixel with no padding. at() does no bounds check: x
// must stay below w and y below h.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    Rgb at(int x, int y) const {
        // The casts come before the products, so the index is computed in size_t, not int. In a
        // picture 1280 wide, pixel (2, 1) starts at (1280 + 2) * 3 = 3846.
        const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

struct Region {
    double x0, y0, x1, y1;
};

using Kind = std::function<bool(const Rgb&)>;

// The colours the checks look for.
inline const Kind sky = [](const Rgb& c) { return c.b > c.r + 20 && c.b > 120; };
inline const Kind ground = [](const Rgb& c) { return c.g > c.r && c.g > c.b + 10 && c.g > 60; };
inline const Kind animal = [](const Rgb& c) { return c.r > c.g + 12 && c.g > c.b + 4 && c.r > 50 && c.r < 220; };
inline const Kind gold = [](const Rgb& c) { return c.r > 180 && c.g > 140 && c.b < 130; };
// The cap on green keeps this apart from messageGreen, which needs more than 200; no pixel is
// both.
inline const Kind buttonGreen = [](const Rgb& c) { return c.g > c.r + 12 && c.g > c.b + 12 && c.g < 140; };
inline const Kind dark = [](const Rgb& c) { return c.sum() < 200; };
inline const Kind black = [](const Rgb& c) { return c.sum() < 20; };
inline const Kind glowing = [](const Rgb& c) { return c.r > 190 && c.g > 90 && c.r > c.b + 80; };
inline const Kind letters = [](const Rgb& c) { return c.sum() > 600; };  // white or gold text
inline const Kind white = [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
inline const Kind healthRed = [](const Rgb& c) { return c.r > 150 && c.g < 70 && c.b < 70; };
inline const Kind fireRed = [](const Rgb& c) { return c.r > 100 && c.r > c.g + 60 && c.r > c.b + 60; };
inline const Kind infraredBlue = [](const Rgb& c) { return c.b > 90 && c.b > c.r + 50 && c.b > c.g + 30; };
inline const Kind messageGreen = [](const Rgb& c) { return c.g > 200 && c.r < 170 && c.b < 160; };

// Inline, so every source file that includes this header shares one counter. It only goes up;
// screens_check.cpp stops early on it after loading and takes its exit code from it.
inline int failures = 0;

inline void report(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// A failed read is reported here, so callers only need to stop or skip.
inline bool load(const std::string& dir, const std::string& name, Picture& p) {
    int n = 0;
    // The last argument forces three channels whatever the file holds, which at() relies on; n
    // receives the file's own channel count.
    unsigned char* data = stbi_load((dir + "/" + name).c_str(), &p.w, &p.h, &n, 3);
    if (!data) {
        report(false, name + ": cannot be read");
        return false;
    }
    p.px.assign(data, data + std::size_t(p.w) * std::size_t(p.h) * 3);
    stbi_image_free(data);
    return true;
}

template <class F>
void each(const Picture& p, const Region& r, F&& f) {
    // Fractions are cut down to whole pixels and the far edges are left out: at width 1280, 0.25
    // to 0.75 visits columns 320 to 959, and an edge of 1.0 stops at column 1279.
    const int x0 = int(r.x0 * p.w), x1 = int(r.x1 * p.w), y0 = int(r.y0 * p.h), y1 = int(r.y1 * p.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f(p.at(x, y));
}

inline int count(const Picture& p, const Region& r, const Kind& k) {
    int n = 0;
    each(p, r, [&](const Rgb& c) { n += k(c) ? 1 : 0; });
    return n;
}

inline double share(const Picture& p, const Region& r, const Kind& k) {
    int n = 0, all = 0;
    each(p, r, [&](const Rgb& c) {
        n += k(c) ? 1 : 0;
        ++all;
    });
    // A region that covers no pixel gives 0 instead of dividing by zero.
    return all ? double(n) / all : 0.0;
}

inline Rgb mean(const Picture& p, const Region& r) {
    long sr = 0, sg = 0, sb = 0, n = 0;
    each(p, r, [&](const Rgb& c) {
        sr += c.r;
        sg += c.g;
        sb += c.b;
        ++n;
    });
    if (!n) return {0, 0, 0};
    // Integer division drops the remainder: reds of 100 and 101 average to 100.
    return {int(sr / n), int(sg / n), int(sb / n)};
}

/// Mean difference per channel between two pictures over a region.
inline double difference(const Picture& a, const Picture& b, const Region& r) {
    // The bounds come from a alone but index both pictures, so b must have the same size.
    const int x0 = int(r.x0 * a.w), x1 = int(r.x1 * a.w), y0 = int(r.y0 * a.h), y1 = int(r.y1 * a.h);
    double sum = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            // Counts channels, not pixels: a pixel that differs by 30 in red alone adds a mean of
            // 10.
            n += 3;
        }
    return n ? sum / double(n) : 0.0;
}

/// Not blank: many colours, not one flat fill.
inline void notBlank(const Picture& p, const std::string& name) {
    std::set<int> colours;
    // Every third pixel each way is enough: 427 x 240 samples at 1280 x 720.
    for (int y = 0; y < p.h; y += 3)
        for (int x = 0; x < p.w; x += 3) {
            const Rgb c = p.at(x, y);
            // Keeps the top five bits of each channel, so slight noise adds no colours: 200 and
            // 207 both become 25, 208 becomes 26.
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    report(colours.size() > 40, name + ": not blank (" + std::to_string(colours.size()) + " colours)");
}

/// Loads the run's named shots (NAME.png in `dir`), each checked to be a 1280x720 picture
/// that is not blank; a shot missing or wrong is reported and left out.
inline std::map<std::string, Picture> loadShots(const std::string& dir, std::initializer_list<const char*> names) {
    std::map<std::string, Picture> shots;
    for (const char* name : names) {
        Picture p;
        if (load(dir, std::string(name) + ".png", p)) {
            report(p.w == 1280 && p.h == 720, std::string(name) + ": 1280 x 720");
            notBlank(p, name);
            shots[name] = std::move(p);
        }
    }
    return shots;
}

inline void atLeastShare(const Picture& p, const std::string& what, const Region& r, const Kind& k, double least) {
    const double s = share(p, r, k);
    char buf[64];
    // The text is rounded but the test is not: a share of 0.946 against 0.95 prints 95 % for both
    // and fails.
    std::snprintf(buf, sizeof buf, " (%.0f %% of the region, at least %.0f %%)", 100 * s, 100 * least);
    report(s >= least, what + buf);
}

// A pixel count, unlike a share, depends on the picture's size, so the limits passed here suit one
// resolution.
inline void atLeastCount(const Picture& p, const std::string& what, const Region& r, const Kind& k, int least) {
    const int n = count(p, r, k);
    report(n >= least, what + " (" + std::to_string(n) + " pixels, at least " + std::to_string(least) + ")");
}

inline void atMostShare(const Picture& p, const std::string& what, const Region& r, const Kind& k, double most) {
    const double s = share(p, r, k);
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%.0f %% of the region, at most %.0f %%)", 100 * s, 100 * most);
    report(s <= most, what + buf);
}

// The limit itself still passes: with most at 4, four stray pixels are accepted and a fifth fails.
inline void atMostCount(const Picture& p, const std::string& what, const Region& r, const Kind& k, int most) {
    const int n = count(p, r, k);
    report(n <= most, what + " (" + std::to_string(n) + " pixels, at most " + std::to_string(most) + ")");
}

} // namespace e2e
